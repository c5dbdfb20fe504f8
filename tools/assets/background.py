"""The editor's panel: brushed dark metal, a raised centre plate with a recessed
well for the knob and its scale, grilles either side and a footer strip."""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import knob, layout, paint

W, H = layout.EDITOR_W, layout.EDITOR_H
S = paint.SUPERSAMPLE

PLATE = (146, 8, 308, 169)  # left, top, right, bottom (exclusive) in editor pixels
PLATE_RADIUS = 9
WELL_R = 38.5
GRILLES = ((16, 18, 130, 154), (324, 18, 438, 154))


def _base():
    """Vertical gradient, a soft light pool on the centre and brushed grain."""
    grain = paint.brushed(W, H, seed=7)
    img = Image.new("RGB", (W, H))
    px = img.load()
    gp = grain.load()
    cx, cy = W / 2.0, 80.0
    for y in range(H):
        t = y / (H - 1)
        top = paint.mix((47, 52, 61), (33, 37, 44), t)
        for x in range(W):
            d = math.hypot((x - cx) / 260.0, (y - cy) / 150.0)
            pool = max(0.0, 1.0 - d) ** 2 * 10.0
            vignette = min(1.0, (min(x, W - 1 - x) / 40.0)) * 0.06 + 0.94
            g = (gp[x, y] - 128) / 128.0 * 4.0
            px[x, y] = tuple(int(paint.clamp((c + pool + g) * vignette)) for c in top)
    return img.convert("RGBA")


def _big(box):
    return tuple(v * S for v in box)


def _plate_layers():
    w, h = W * S, H * S
    box = _big((PLATE[0], PLATE[1], PLATE[2] - 1, PLATE[3] - 1))
    mask = paint.mask_rounded(w, h, box, PLATE_RADIUS * S)
    out = paint.layer(w, h)
    out.alpha_composite(paint.shadow_of(mask, 0, 2 * S, 3 * S, 0.55))
    # The plate is a touch lighter than the panel and lit from above.
    face = Image.new("RGBA", (w, h))
    fd = ImageDraw.Draw(face)
    for y in range(PLATE[1] * S, PLATE[3] * S):
        t = (y - PLATE[1] * S) / ((PLATE[3] - PLATE[1]) * S)
        fd.line((0, y, w, y), fill=paint.mix((58, 64, 75), (40, 45, 53), t) + (255,))
    grain = paint.brushed(W, H, seed=11).resize((w, h), Image.BICUBIC)
    face = Image.merge("RGBA", [ImageChops.add(ch, grain.point(lambda v: (v - 128) // 16 + 4), 1, -4)
                                for ch in face.split()[:3]] + [mask])
    out.alpha_composite(face)
    rim = paint.layer(w, h)
    rd = ImageDraw.Draw(rim)
    rd.rounded_rectangle(box, radius=PLATE_RADIUS * S, outline=(10, 12, 15, 255), width=S)
    inner = (box[0] + S, box[1] + S, box[2] - S, box[3] - S)
    hl = paint.layer(w, h)
    ImageDraw.Draw(hl).rounded_rectangle(inner, radius=(PLATE_RADIUS - 1) * S, outline=(110, 120, 136, 255),
                                         width=S)
    # The highlight fades out towards the bottom of the plate.
    fade = Image.linear_gradient("L").resize((w, h)).point(lambda v: int(255 - v * 0.85))
    hl.putalpha(ImageChops.multiply(hl.getchannel("A"), fade))
    out.alpha_composite(rim)
    out.alpha_composite(hl)
    return out


def _well_layers():
    w, h = W * S, H * S
    cx, cy = (v * S for v in layout.knob_centre())
    r = WELL_R * S
    mask = paint.mask_ellipse(w, h, (cx - r, cy - r, cx + r, cy + r))
    out = paint.layer(w, h)
    # A light lip below and a dark lip above read as a hole in the plate.
    lip = paint.mask_ellipse(w, h, (cx - r - S, cy - r - S, cx + r + S, cy + r + 1.5 * S))
    out.alpha_composite(paint.solid(w, h, (120, 130, 146), lip))
    out.alpha_composite(paint.solid(w, h, (8, 9, 12), paint.mask_ellipse(
        w, h, (cx - r - 0.6 * S, cy - r - 1.2 * S, cx + r + 0.6 * S, cy + r))))
    out.alpha_composite(paint.solid(w, h, (31, 35, 42), mask))
    out.alpha_composite(paint.inner_shadow(mask, 0, 3 * S, 4 * S, 0.85))
    return out


def _scale(img):
    """Ticks around the well and the range's end labels, on the plate."""
    w, h = W * S, H * S
    cx, cy = (v * S for v in layout.knob_centre())
    ticks = paint.layer(w, h)
    d = ImageDraw.Draw(ticks)
    count = 21
    for i in range(count):
        a = -knob.SWEEP + 2 * knob.SWEEP * i / (count - 1)
        major = i in (0, count // 2, count - 1)
        r0 = (WELL_R + 2.5) * S
        r1 = (WELL_R + (7.0 if major else 4.5)) * S
        col = (170, 182, 200, 255) if major else (112, 122, 138, 255)
        for (dx, dy, c) in ((0, S, (16, 18, 22, 200)), (0, 0, col)):
            x0, y0 = paint.polar(cx + dx, cy + dy, r0, a)
            x1, y1 = paint.polar(cx + dx, cy + dy, r1, a)
            d.line((x0, y0, x1, y1), fill=c, width=int((1.6 if major else 1.1) * S))
    img.alpha_composite(paint.downscale(ticks, W, H))
    # The end labels are drawn at the final size for crisp hinting.
    fnt = paint.font(paint.TAHOMA_BOLD, 9)
    td = ImageDraw.Draw(img)
    ccx, ccy = layout.knob_centre()
    for text, a in (("-60", -knob.SWEEP), ("+60", knob.SWEEP)):
        x, y = paint.polar(ccx, ccy, WELL_R + 15, a)
        y += 3
        tw, th, ox, oy = paint.text_size(td, text, fnt)
        pos = (round(x - tw / 2 - ox), round(y - th / 2 - oy))
        td.text((pos[0], pos[1] + 1), text, font=fnt, fill=(14, 16, 20, 255))
        td.text(pos, text, font=fnt, fill=(128, 138, 154, 255))


def _grilles():
    """Rows of drilled holes, each with a shadow on top and a glint below."""
    w, h = W * S, H * S
    out = paint.layer(w, h)
    d = ImageDraw.Draw(out)
    pitch = 7
    for (l, t, r, b) in GRILLES:
        cols = (r - l) // pitch
        rows = (b - t) // pitch
        ox = l + ((r - l) - (cols - 1) * pitch) / 2.0
        oy = t + ((b - t) - (rows - 1) * pitch) / 2.0
        for j in range(rows):
            for i in range(cols):
                x = (ox + i * pitch + (pitch / 2.0 if j % 2 else 0.0)) * S
                y = (oy + j * pitch) * S
                if x > r * S:
                    continue
                rad = 1.7 * S
                d.ellipse((x - rad, y - rad + 0.6 * S, x + rad, y + rad + 0.6 * S), fill=(92, 100, 114, 90))
                d.ellipse((x - rad, y - rad, x + rad, y + rad), fill=(9, 10, 13, 255))
                rr = 1.0 * S
                d.ellipse((x - rr, y - rr + 0.5 * S, x + rr, y + rr + 0.5 * S), fill=(4, 4, 6, 255))
    # The holes fade out towards the grille's edges, like a light falling off.
    fade = Image.new("L", (w, h), 0)
    fd = ImageDraw.Draw(fade)
    for (l, t, r, b) in GRILLES:
        fd.rounded_rectangle((l * S, t * S, r * S, b * S), radius=10 * S, fill=255)
    fade = fade.filter(ImageFilter.GaussianBlur(12 * S))
    out.putalpha(ImageChops.multiply(out.getchannel("A"), fade))
    return out


def _screw(d, cx, cy, angle):
    r = 3.2 * S
    d.ellipse((cx - r, cy - r + 0.7 * S, cx + r, cy + r + 0.7 * S), fill=(110, 118, 132, 140))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(14, 16, 20, 255))
    r2 = 2.6 * S
    d.ellipse((cx - r2, cy - r2, cx + r2, cy + r2), fill=(86, 93, 106, 255))
    d.ellipse((cx - r2 + 0.6 * S, cy - r2 + 0.6 * S, cx + r2 - 0.2 * S, cy + r2 - 0.2 * S), fill=(64, 70, 81, 255))
    for a in (angle, angle + 90):
        x0, y0 = paint.polar(cx, cy, 1.9 * S, a)
        x1, y1 = paint.polar(cx, cy, 1.9 * S, a + 180)
        d.line((x0, y0, x1, y1), fill=(22, 24, 29, 255), width=int(0.9 * S))


def _screws():
    w, h = W * S, H * S
    out = paint.layer(w, h)
    d = ImageDraw.Draw(out)
    inset = 7
    spots = ((PLATE[0] + inset, PLATE[1] + inset, 20), (PLATE[2] - 1 - inset, PLATE[1] + inset, 65),
             (PLATE[0] + inset, PLATE[3] - 1 - inset, 40), (PLATE[2] - 1 - inset, PLATE[3] - 1 - inset, 5))
    for x, y, a in spots:
        _screw(d, (x + 0.5) * S, (y + 0.5) * S, a)
    return out


def _footer(img):
    """A darker strip along the bottom, set off by an engraved groove."""
    top = layout.FOOTER_TOP
    over = paint.layer(W, H)
    d = ImageDraw.Draw(over)
    for y in range(top, H):
        t = (y - top) / (H - top)
        d.line((0, y, W, y), fill=(10, 12, 15, int(paint.lerp(95, 140, t))))
    d.line((0, top - 1, W, top - 1), fill=(8, 9, 12, 255))
    d.line((0, top, W, top), fill=(74, 82, 95, 200))
    # A faint blue glint under the groove ties the panel to the knob's colour.
    glint = paint.layer(W, H)
    gd = ImageDraw.Draw(glint)
    gd.line((W // 2 - 110, top, W // 2 + 110, top), fill=knob.ARC_COLOUR + (255,))
    fade = Image.new("L", (W, H), 0)
    ImageDraw.Draw(fade).ellipse((W // 2 - 120, top - 4, W // 2 + 120, top + 4), fill=150)
    fade = fade.filter(ImageFilter.GaussianBlur(20))
    glint.putalpha(ImageChops.multiply(glint.getchannel("A"), fade.point(lambda v: min(255, v * 3))))
    img.alpha_composite(over)
    img.alpha_composite(glint)


def _edges(img):
    d = ImageDraw.Draw(img)
    d.line((0, 0, W, 0), fill=(98, 106, 120, 255))
    d.line((0, 1, W, 1), fill=(66, 72, 83, 255))
    d.line((0, H - 1, W, H - 1), fill=(5, 6, 8, 255))
    d.line((0, 0, 0, H), fill=(60, 66, 76, 255))
    d.line((W - 1, 0, W - 1, H), fill=(12, 13, 16, 255))


def make(path):
    img = _base()
    big = paint.layer(W * S, H * S)
    big.alpha_composite(_grilles())
    big.alpha_composite(_plate_layers())
    big.alpha_composite(_well_layers())
    big.alpha_composite(_screws())
    img.alpha_composite(paint.downscale(big, W, H))
    _scale(img)
    _footer(img)
    _edges(img)
    # Stored with an (opaque) alpha channel like every other image of the editor.
    img.save(path, optimize=True)
    return img
