"""The small single-frame images: the field behind the value caption, the
plug-in's name and the round help button."""

from PIL import Image, ImageChops, ImageDraw

from . import knob, layout, paint

S = paint.SUPERSAMPLE


def make_textfield(path):
    w, h = layout.TEXTFIELD_W, layout.TEXTFIELD_H
    bw, bh = w * S, h * S
    box = (0, 0, bw - 1, bh - 1)
    outer = paint.mask_rounded(bw, bh, box, 4 * S)
    inner_box = (S, S, bw - 1 - S, bh - 1 - S)
    inner = paint.mask_rounded(bw, bh, inner_box, 3 * S)
    img = paint.layer(bw, bh)
    # Lip: dark above, light below, so the field reads as cut into the plate.
    img.paste(paint.vertical_ramp(bw, bh, (8, 8, 8), (96, 106, 122)), (0, 0), outer)
    img.paste(paint.vertical_gradient(bw, bh, (6, 8, 12), (17, 21, 28)), (0, 0), inner)
    img.alpha_composite(paint.inner_shadow(inner, 0, 2 * S, 2 * S, 0.9))
    # A faint blue backlight behind the digits.
    glow = paint.layer(bw, bh)
    ImageDraw.Draw(glow).ellipse((bw * 0.15, bh * 0.25, bw * 0.85, bh * 1.3), fill=knob.ARC_COLOUR + (60,))
    glow = paint.blur(glow, 4 * S)
    glow.putalpha(ImageChops.multiply(glow.getchannel("A"), inner))
    img.alpha_composite(glow)
    out = paint.downscale(img, w, h)
    out.save(path, optimize=True)
    return out


def make_plugname(path):
    w, h = layout.NAME_W, layout.NAME_H
    bw, bh = w * S, h * S
    size = 17 * S
    demi = paint.font(paint.GOTHIC_DEMI, size)
    book = paint.font(paint.GOTHIC_BOOK, size)
    probe = ImageDraw.Draw(paint.layer(1, 1))
    cv, name = "CV", "Murrel"
    gap = 5 * S
    cvw = probe.textlength(cv, font=demi)
    # Baseline so that the capitals sit centred in the image's height.
    cap = probe.textbbox((0, 0), "M", font=demi, anchor="ls")
    cap_h = -cap[1]
    base_y = (bh + cap_h) / 2.0
    x0 = 2 * S
    mask_cv = Image.new("L", (bw, bh), 0)
    ImageDraw.Draw(mask_cv).text((x0, base_y), cv, font=demi, fill=255, anchor="ls")
    mask_name = Image.new("L", (bw, bh), 0)
    ImageDraw.Draw(mask_name).text((x0 + cvw + gap, base_y), name, font=book, fill=255, anchor="ls")
    both = ImageChops.lighter(mask_cv, mask_name)
    img = paint.layer(bw, bh)
    img.alpha_composite(paint.shadow_of(both, 0, 1.2 * S, 1.0 * S, 0.9))
    img.paste(paint.vertical_gradient(bw, bh, (130, 200, 255), (40, 120, 230)), (0, 0), mask_cv)
    img.paste(paint.vertical_gradient(bw, bh, (236, 240, 248), (170, 178, 192)), (0, 0), mask_name)
    out = paint.downscale(img, w, h)
    out.save(path, optimize=True)
    return out


def make_help_button(path):
    size = layout.HELP_SIZE
    n = size * S
    c = n / 2.0
    r = (size / 2.0 - 1.5) * S
    disc = paint.mask_ellipse(n, n, (c - r, c - r, c + r, c + r))
    img = paint.layer(n, n)
    img.alpha_composite(paint.shadow_of(disc, 0, 1.0 * S, 1.0 * S, 0.8))
    img.paste(paint.vertical_ramp(n, n, (120, 132, 150), (30, 34, 40)), (0, 0), disc)
    r2 = r - 1.1 * S
    face = paint.mask_ellipse(n, n, (c - r2, c - r2, c + r2, c + r2))
    img.paste(paint.vertical_gradient(n, n, (62, 70, 84), (28, 32, 40)), (0, 0), face)
    fnt = paint.font(paint.TAHOMA_BOLD, 13 * S)
    q = paint.layer(n, n)
    qd = ImageDraw.Draw(q)
    qd.text((c + 0.2 * S, c + 0.6 * S), "?", font=fnt, fill=(12, 14, 18, 230), anchor="mm")
    qd.text((c, c - 0.2 * S), "?", font=fnt, fill=(214, 232, 255, 255), anchor="mm")
    img.alpha_composite(q)
    out = paint.downscale(img, size, size)
    out.save(path, optimize=True)
    return out
