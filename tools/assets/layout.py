"""Where the editor puts each control, worked out from the image sizes the way
the control factory does it, so that the background leaves room for them."""

from . import knob

EDITOR_W, EDITOR_H = 454, 205
KNOB_X, KNOB_Y = 191, 65

TEXTFIELD_W, TEXTFIELD_H = 80, 15
LOGO_SIZE = 32
HELP_SIZE = 20
NAME_W, NAME_H = 132, 20

FOOTER_TOP = 171


def knob_centre():
    return KNOB_X + knob.SIZE // 2, KNOB_Y + knob.SIZE // 2


def textfield_pos():
    h2 = (knob.SIZE // 2) * 2
    return KNOB_X + knob.SIZE // 2 - TEXTFIELD_W // 2, KNOB_Y + TEXTFIELD_H + h2 - 1


def caption_rect():
    left = KNOB_X + knob.SIZE // 2 - TEXTFIELD_W // 2
    return left, KNOB_Y + knob.SIZE + 14, left + TEXTFIELD_W, KNOB_Y + knob.SIZE + 28


def title_box(width):
    left = KNOB_X + knob.SIZE // 2 - width // 2
    return left, 30, left + width, 50


def logo_pos():
    return EDITOR_W - LOGO_SIZE, EDITOR_H - 1 - LOGO_SIZE


def name_pos():
    return 5, EDITOR_H - 13 - NAME_H


def help_pos():
    return EDITOR_W - 44 - HELP_SIZE, EDITOR_H - 4 - HELP_SIZE


def version_anchor():
    return EDITOR_W // 2, EDITOR_H - 15
