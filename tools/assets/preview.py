"""A picture of the editor put together from the images at the places the
editor gives them, with the texts it draws itself, for the manual."""

from PIL import Image, ImageDraw

from . import knob, layout, logo, paint

TITLE_COLOUR = (110, 110, 110)
CAPTION_COLOUR = (240, 240, 255)
VERSION_COLOUR = (110, 110, 110)


def knob_frame_of(db):
    """The strip frame (0-based) that the editor shows for a gain in dB."""
    v = (db + 60.0) / 120.0
    return min(knob.FRAMES - 1, max(0, int(0.5 + v * (knob.FRAMES - 1))))


def _text_in(d, rect, text, fnt, colour):
    """Centred horizontally in rect, top of the line at the rect's top."""
    left, top, right, _ = rect
    w = d.textlength(text, font=fnt)
    d.text(((left + right - w) / 2.0, top), text, font=fnt, fill=colour + (255,), anchor="la")


def compose(img_dir, db=0.0, logo_frame=0):
    bg = Image.open(f"{img_dir}/background.png").convert("RGBA")
    field = Image.open(f"{img_dir}/textfield.png")
    name = Image.open(f"{img_dir}/plugname.png")
    help_button = Image.open(f"{img_dir}/help-button.png")
    logo_strip = Image.open(f"{img_dir}/logo-anim.png")
    knob_strip = Image.open(f"{img_dir}/blue-knob.png")

    bg.alpha_composite(field, layout.textfield_pos())
    ls = logo.SIZE
    bg.alpha_composite(logo_strip.crop((0, logo_frame * ls, ls, (logo_frame + 1) * ls)), layout.logo_pos())
    bg.alpha_composite(name, layout.name_pos())
    bg.alpha_composite(help_button, layout.help_pos())
    k, f = knob.SIZE, knob_frame_of(db)
    bg.alpha_composite(knob_strip.crop((0, f * k, k, (f + 1) * k)), (layout.KNOB_X, layout.KNOB_Y))

    d = ImageDraw.Draw(bg)
    title_font = paint.font(paint.TAHOMA_BOLD, 20)
    _text_in(d, layout.title_box(int(d.textlength("GAIN", font=title_font))), "GAIN", title_font, TITLE_COLOUR)
    caption = f"{db:.1f} dB"
    _text_in(d, layout.caption_rect(), caption, paint.font(paint.TAHOMA_BOLD, 14), CAPTION_COLOUR)
    vx, vy = layout.version_anchor()
    _text_in(d, (vx - 6, vy, vx + 6, vy), "v5.0.4", paint.font(paint.TAHOMA, 12), VERSION_COLOUR)
    return bg.convert("RGB")
