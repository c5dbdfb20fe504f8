"""The maker's mark: a round badge holding an open "C" around a lit eye. A
glint runs along the C and the eye breathes; the editor plays the frames
forward and back, so the first and last frames are the turning points."""

import math

from PIL import Image, ImageChops, ImageDraw

from . import knob, layout, paint

FRAMES = 31
SIZE = layout.LOGO_SIZE
S = paint.SUPERSAMPLE
N = SIZE * S
C = N / 2.0

R_BADGE = 14.5
R_C = 9.2
C_WIDTH = 3.0
C_FROM, C_TO = 130.0, 410.0  # clockwise from 12 o'clock; the opening faces right


def _badge():
    img = paint.layer(N, N)
    r = R_BADGE * S
    disc = paint.mask_ellipse(N, N, (C - r, C - r, C + r, C + r))
    img.alpha_composite(paint.shadow_of(disc, 0, 0.8 * S, 1.0 * S, 0.8))
    img.paste(paint.vertical_ramp(N, N, (104, 114, 132), (20, 24, 30)), (0, 0), disc)
    r2 = r - 1.0 * S
    face = paint.mask_ellipse(N, N, (C - r2, C - r2, C + r2, C + r2))
    img.paste(paint.vertical_gradient(N, N, (40, 46, 57), (16, 18, 23)), (0, 0), face)
    img.alpha_composite(paint.inner_shadow(face, 0, 1.5 * S, 1.5 * S, 0.7))
    return img


def _c_mask():
    m = Image.new("L", (N, N), 0)
    d = ImageDraw.Draw(m)
    r = (R_C + C_WIDTH / 2) * S
    d.arc((C - r, C - r, C + r, C + r), C_FROM - 90, C_TO - 90, fill=255, width=int(C_WIDTH * S))
    for a in (C_FROM, C_TO):
        x, y = paint.polar(C, C, R_C * S, a)
        h = C_WIDTH * S / 2
        d.ellipse((x - h, y - h, x + h, y + h), fill=255)
    return m


def _glint_mask(centre_deg, spread):
    """Brightness along the C, peaking at centre_deg (clockwise from top)."""
    m = Image.new("L", (N, N), 0)
    px = m.load()
    for x, y, _, th in paint.ring_pixels(N, C, (R_C - C_WIDTH) * S, (R_C + C_WIDTH) * S):
        a = math.degrees(th) % 360.0
        diff = min(abs(a - centre_deg % 360.0), 360.0 - abs(a - centre_deg % 360.0))
        px[x, y] = int(255 * math.exp(-(diff / spread) ** 2))
    return m


def make(path):
    badge = _badge()
    cmask = _c_mask()
    base_c = paint.solid(N, N, (46, 118, 214), cmask)
    shade = Image.linear_gradient("L").resize((N, N)).point(lambda v: int(90 * v / 255.0))
    dark_c = paint.solid(N, N, (6, 16, 40), ImageChops.multiply(cmask, shade))
    edge = paint.shadow_of(cmask, 0, 0.8 * S, 0.6 * S, 0.9)
    strip = Image.new("RGBA", (SIZE, SIZE * FRAMES), (0, 0, 0, 0))
    ex, ey, er = C + 0.6 * S, C, 2.3 * S
    eye = paint.mask_ellipse(N, N, (ex - er, ey - er, ex + er, ey + er))
    for i in range(FRAMES):
        t = i / (FRAMES - 1)
        frame = badge.copy()
        frame.alpha_composite(edge)
        frame.alpha_composite(base_c)
        frame.alpha_composite(dark_c)
        glint = _glint_mask(paint.lerp(C_FROM - 30.0, C_TO + 30.0, t), 34.0)
        frame.alpha_composite(paint.solid(N, N, (190, 228, 255), ImageChops.multiply(glint, cmask)))
        pulse = 0.5 - 0.5 * math.cos(t * math.pi)
        halo = paint.solid(N, N, knob.ARC_COLOUR, eye)
        halo = paint.scale_alpha(paint.blur(halo, (1.8 + 1.6 * pulse) * S), 0.55 + 0.45 * pulse)
        frame.alpha_composite(halo)
        frame.alpha_composite(paint.solid(N, N, paint.mix((110, 180, 240), (225, 245, 255), pulse), eye))
        strip.paste(paint.downscale(frame, SIZE, SIZE), (0, i * SIZE))
    strip.save(path, optimize=True)
    return strip
