"""The gain knob: a blue anodised cap on a knurled skirt, a bipolar value arc
around it, as a strip of frames stacked from top to bottom."""

import math

from PIL import Image, ImageChops, ImageDraw

from . import paint

FRAMES = 180
SIZE = 72  # one frame is SIZE x SIZE; 72 puts the knob's centre on the editor's centre
SWEEP = 135.0  # degrees either side of 12 o'clock

S = paint.SUPERSAMPLE
N = SIZE * S
C = N / 2.0

R_ARC = 32.0  # centre line of the value arc
ARC_WIDTH = 3.0
R_SKIRT = 26.0
R_CAP = 20.0

ARC_COLOUR = (64, 168, 255)
ARC_HOT = (150, 215, 255)


def angle_of_frame(i):
    """Indicator angle of frame i (0-based), clockwise from 12 o'clock."""
    return -SWEEP + 2.0 * SWEEP * i / (FRAMES - 1)


def _disc(r):
    return paint.mask_ellipse(N, N, (C - r * S, C - r * S, C + r * S, C + r * S))


def _shade(r_in, r_out, fn):
    """Per-pixel colour for the ring r_in..r_out (final pixels) from fn(r, theta)."""
    img = paint.layer(N, N)
    px = img.load()
    for x, y, rr, th in paint.ring_pixels(N, C, r_in * S - 1, r_out * S + 1):
        px[x, y] = fn(rr / S, th) + (255,)
    return img


def _skirt_colour(r, th):
    # Lit from the upper left: a broad gradient across the skirt's side.
    light = 0.5 + 0.5 * math.cos(th + math.radians(40))
    edge = (r - R_CAP) / (R_SKIRT - R_CAP)
    v = 0.55 + 0.45 * light - 0.25 * max(0.0, edge - 0.75) * 4.0
    return tuple(int(paint.clamp(c * v)) for c in (40, 62, 96))


def _cap_colour(r, th):
    # Conical brushing: two opposite bright wedges that stay put while the knob turns.
    specular = abs(math.cos(th - math.radians(-35))) ** 14
    specular2 = abs(math.cos(th - math.radians(55))) ** 30 * 0.35
    t = r / R_CAP
    base = paint.mix((52, 118, 214), (20, 58, 130), t * t)
    rings = 0.04 * math.sin(r * S * 2.3) + 0.03 * math.sin(r * S * 0.9 + 1.0)
    k = 1.0 + rings
    hl = 150 * specular * (0.35 + 0.65 * t) + 110 * specular2 * t
    return tuple(int(paint.clamp(c * k + hl * w)) for c, w in zip(base, (0.55, 0.8, 1.0)))


def _knurl():
    """Grey modulation of the skirt (ridges); it turns with the knob."""
    img = Image.new("L", (N, N), 255)
    px = img.load()
    ridges = 36
    for x, y, _, th in paint.ring_pixels(N, C, (R_CAP - 0.5) * S, (R_SKIRT + 0.5) * S):
        w = 0.5 + 0.5 * math.cos(th * ridges)
        px[x, y] = int(255 * (0.62 + 0.38 * w ** 0.7))
    return img


def _indicator():
    img = paint.layer(N, N)
    d = ImageDraw.Draw(img)
    w = 2.6 * S
    top, bottom = C - 17.5 * S, C - 7.0 * S
    d.rounded_rectangle((C - w / 2, top, C + w / 2, bottom), radius=w / 2, fill=(236, 246, 255, 255))
    glow = paint.blur(img, 2.0 * S)
    glow = paint.scale_alpha(glow, 0.55)
    out = paint.layer(N, N)
    out.alpha_composite(glow)
    out.alpha_composite(img)
    # A small notch on the skirt repeats the indicator for a glance from afar.
    d2 = ImageDraw.Draw(out)
    r0, r1 = (R_CAP + 1.2) * S, (R_SKIRT - 0.8) * S
    d2.rounded_rectangle((C - 0.9 * S, C - r1, C + 0.9 * S, C - r0), radius=0.9 * S, fill=(200, 225, 255, 230))
    return out


def _arc(d, r, start, end, width, fill):
    """Arc between two angles (clockwise from 12 o'clock) with round caps."""
    box = (C - r * S, C - r * S, C + r * S, C + r * S)
    d.arc(box, start - 90.0, end - 90.0, fill=fill, width=int(width * S))
    for a in (start, end):
        x, y = paint.polar(C, C, r * S - width * S / 2 + 0.5, a)
        rad = width * S / 2
        d.ellipse((x - rad, y - rad, x + rad, y + rad), fill=fill)


def _static_base():
    """Everything that does not move: shadow, arc track, skirt shading."""
    base = paint.layer(N, N)
    skirt_mask = _disc(R_SKIRT)
    base.alpha_composite(paint.shadow_of(skirt_mask, 0, 2.5 * S, 2.5 * S, 0.75))
    track = paint.layer(N, N)
    d = ImageDraw.Draw(track)
    _arc(d, R_ARC + ARC_WIDTH / 2, -SWEEP, SWEEP, ARC_WIDTH + 1.0, (8, 10, 14, 255))
    _arc(d, R_ARC + ARC_WIDTH / 2 - 0.5, -SWEEP, SWEEP, ARC_WIDTH, (30, 38, 52, 255))
    base.alpha_composite(track)
    return base


def _value_arc(angle):
    img = paint.layer(N, N)
    if abs(angle) < 1.0:
        return img
    d = ImageDraw.Draw(img)
    lo, hi = (0.0, angle) if angle > 0 else (angle, 0.0)
    _arc(d, R_ARC + ARC_WIDTH / 2 - 0.5, lo, hi, ARC_WIDTH - 0.6, ARC_COLOUR + (255,))
    core = paint.layer(N, N)
    _arc(ImageDraw.Draw(core), R_ARC + ARC_WIDTH / 2 - 1.2, lo, hi, 1.0, ARC_HOT + (255,))
    glow = paint.scale_alpha(paint.blur(img, 2.2 * S), 0.8)
    out = paint.layer(N, N)
    out.alpha_composite(glow)
    out.alpha_composite(img)
    out.alpha_composite(core)
    return out


def _cap_layers():
    skirt = _shade(R_CAP - 1, R_SKIRT, _skirt_colour)
    skirt.putalpha(_disc(R_SKIRT))
    cap = _shade(0, R_CAP, _cap_colour)
    cap.putalpha(_disc(R_CAP))
    # Bevel: a light upper-left rim and a dark lower-right rim where cap meets skirt.
    bevel = paint.layer(N, N)
    bd = ImageDraw.Draw(bevel)
    box = (C - R_CAP * S, C - R_CAP * S, C + R_CAP * S, C + R_CAP * S)
    bd.arc(box, 150, 330, fill=(190, 215, 255, 150), width=int(0.9 * S))
    bd.arc(box, -30, 150, fill=(4, 10, 24, 200), width=int(1.1 * S))
    bevel = paint.blur(bevel, 0.5 * S)
    outer = paint.layer(N, N)
    od = ImageDraw.Draw(outer)
    box = (C - R_SKIRT * S, C - R_SKIRT * S, C + R_SKIRT * S, C + R_SKIRT * S)
    od.ellipse(box, outline=(0, 0, 0, 170), width=int(0.8 * S))
    # The cap throws a faint shadow onto the skirt below it.
    cap_shadow = paint.shadow_of(_disc(R_CAP), 0, 1.2 * S, 1.5 * S, 0.55)
    cap_shadow.putalpha(ImageChops.multiply(cap_shadow.getchannel("A"), _disc(R_SKIRT)))
    return skirt, cap_shadow, cap, bevel, outer


def make(path):
    base = _static_base()
    skirt, cap_shadow, cap, bevel, outer = _cap_layers()
    knurl = _knurl()
    indicator = _indicator()
    sheen = paint.layer(N, N)
    sd = ImageDraw.Draw(sheen)
    sd.ellipse((C - 13 * S, C - 17 * S, C + 3 * S, C - 5 * S), fill=(255, 255, 255, 40))
    sheen = paint.blur(sheen, 3 * S)
    sheen.putalpha(ImageChops.multiply(sheen.getchannel("A"), _disc(R_CAP)))

    strip = Image.new("RGBA", (SIZE, SIZE * FRAMES), (0, 0, 0, 0))
    for i in range(FRAMES):
        a = angle_of_frame(i)
        frame = base.copy()
        frame.alpha_composite(_value_arc(a))
        k = knurl.rotate(-a, resample=Image.BICUBIC, fillcolor=255)
        sk = skirt.copy()
        sk = Image.merge("RGBA", [ImageChops.multiply(ch, k) for ch in sk.split()[:3]] + [sk.getchannel("A")])
        frame.alpha_composite(sk)
        frame.alpha_composite(outer)
        frame.alpha_composite(cap_shadow)
        frame.alpha_composite(cap)
        frame.alpha_composite(bevel)
        frame.alpha_composite(sheen)
        frame.alpha_composite(indicator.rotate(-a, resample=Image.BICUBIC))
        strip.paste(paint.downscale(frame, SIZE, SIZE), (0, i * SIZE))
    strip.save(path, optimize=True)
    return strip
