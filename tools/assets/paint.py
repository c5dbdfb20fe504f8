"""Small drawing helpers shared by the image makers: supersampled layers,
premultiplied downscaling, soft shadows, seeded noise and the fonts we use."""

import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

# Shapes are drawn this many times larger and scaled down, which antialiases them.
SUPERSAMPLE = 4

TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"
TAHOMA_BOLD = "/usr/share/wine/fonts/tahomabd.ttf"
GOTHIC_DEMI = "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf"
GOTHIC_BOOK = "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"


def font(path, size):
    return ImageFont.truetype(path, size)


def layer(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), colour)


def downscale(img, w, h):
    """Scales through premultiplied alpha so that transparent edges do not darken."""
    return img.convert("RGBa").resize((w, h), Image.LANCZOS).convert("RGBA")


def mask_ellipse(w, h, box):
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).ellipse(box, fill=255)
    return m


def mask_rounded(w, h, box, radius):
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).rounded_rectangle(box, radius=radius, fill=255)
    return m


def solid(w, h, rgb, alpha_mask):
    """An RGBA layer of one colour whose alpha is the given mask."""
    img = Image.new("RGBA", (w, h), rgb + (255,))
    img.putalpha(alpha_mask)
    return img


def scale_alpha(img, factor):
    r, g, b, a = img.split()
    a = a.point(lambda v: int(round(v * factor)))
    return Image.merge("RGBA", (r, g, b, a))


def blur(img, radius):
    """Gaussian blur of an RGBA layer done on premultiplied pixels."""
    return img.convert("RGBa").filter(ImageFilter.GaussianBlur(radius)).convert("RGBA")


def shadow_of(mask, dx, dy, radius, opacity, rgb=(0, 0, 0)):
    w, h = mask.size
    shifted = Image.new("L", (w, h), 0)
    shifted.paste(mask, (int(round(dx)), int(round(dy))))
    shifted = shifted.filter(ImageFilter.GaussianBlur(radius))
    return solid(w, h, rgb, shifted.point(lambda v: int(v * opacity)))


def inner_shadow(mask, dx, dy, radius, opacity, rgb=(0, 0, 0)):
    """Shadow cast inside a hollow shape by its upper rim (a recess)."""
    w, h = mask.size
    outside = ImageChops.invert(mask)
    shifted = Image.new("L", (w, h), 255)
    shifted.paste(outside, (int(round(dx)), int(round(dy))))
    shifted = shifted.filter(ImageFilter.GaussianBlur(radius))
    a = ImageChops.multiply(shifted, mask).point(lambda v: int(v * opacity))
    return solid(w, h, rgb, a)


def vertical_gradient(w, h, top, bottom):
    """An RGB image shaded row by row from the colour top to the colour bottom."""
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line((0, y, w, y), fill=mix(top, bottom, y / (h - 1)))
    return img


def vertical_ramp(w, h, top, bottom):
    """Like vertical_gradient but in PIL's 256 steps stretched to the height,
    each channel cut down to an integer."""
    steps = Image.linear_gradient("L").resize((w, h))
    return Image.merge("RGB", [steps.point(lambda v, a=a, b=b: int(lerp(a, b, v / 255.0)))
                               for a, b in zip(top, bottom)])


def ring_pixels(n, c, lo, hi):
    """(x, y, r, theta) of every pixel of an n x n image whose centre lies lo to
    hi from (c, c); theta is clockwise from 12 o'clock, in radians."""
    first, end = max(0, int(c - hi) - 1), min(n, int(c + hi) + 2)
    for y in range(first, end):
        dy = y + 0.5 - c
        for x in range(first, end):
            dx = x + 0.5 - c
            r = math.hypot(dx, dy)
            if lo <= r <= hi:
                yield x, y, r, math.atan2(dx, -dy)


def noise(w, h, seed, lo=0, hi=255):
    rng = random.Random(seed)
    img = Image.new("L", (w, h))
    img.putdata([rng.randint(lo, hi) for _ in range(w * h)])
    return img


def brushed(w, h, seed, streak=24):
    """Horizontal brushed-metal grain: noise stretched sideways, centred on 128."""
    base = noise(max(2, w // streak + 2), h, seed)
    fine = noise(w, h, seed + 1)
    coarse = base.resize((w + 2 * streak, h), Image.BICUBIC).crop((streak, 0, streak + w, h))
    coarse = coarse.filter(ImageFilter.BoxBlur(1))
    return Image.blend(coarse, fine, 0.35)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(c1, c2))


def clamp(v, lo=0, hi=255):
    return lo if v < lo else hi if v > hi else v


def polar(cx, cy, r, deg_from_top):
    """Point at radius r, angle measured clockwise from 12 o'clock."""
    a = math.radians(deg_from_top)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def text_size(draw, text, fnt):
    l, t, r, b = draw.textbbox((0, 0), text, font=fnt)
    return r - l, b - t, l, t
