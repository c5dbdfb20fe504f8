#!/usr/bin/python3
"""Makes the editor's images and the user manual of CV Murrel.

The build does not run this: it copies what this made and what is committed,
resources/img/*.png and manual/CV-Murrel_manual-EN.pdf. Run it again after a
change to tools/assets/ and commit its outputs:

    /usr/bin/python3 tools/make-assets.py [--editor-picture PNG] [--preview PNG]

--editor-picture puts that picture of the editor (as the editor drew it) into
the manual instead of the one composed here from the images; --preview also
writes the composed picture to a file.

Needs Debian's python3-pil and python3-reportlab (the PDF), and the fonts of
fonts-wine (Tahoma, the editor's font), fonts-urw-base35 (the name's
lettering) and fonts-dejavu-core (the manual's text). The output is the same
on every run: noise is seeded and the PDF carries no date or random id.
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))

from assets import background, knob, logo, manual, preview, widgets  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--editor-picture", help="PNG of the editor to show in the manual")
    parser.add_argument("--preview", help="also write the composed picture of the editor here")
    args = parser.parse_args()

    img = os.path.join(ROOT, "resources", "img")
    os.makedirs(img, exist_ok=True)
    background.make(os.path.join(img, "background.png"))
    knob.make(os.path.join(img, "blue-knob.png"))
    logo.make(os.path.join(img, "logo-anim.png"))
    widgets.make_textfield(os.path.join(img, "textfield.png"))
    widgets.make_plugname(os.path.join(img, "plugname.png"))
    widgets.make_help_button(os.path.join(img, "help-button.png"))

    composed = preview.compose(img)
    if args.preview:
        composed.save(args.preview)
    picture = composed
    if args.editor_picture:
        from PIL import Image
        picture = Image.open(args.editor_picture).convert("RGB")

    os.makedirs(os.path.join(ROOT, "manual"), exist_ok=True)
    manual.make(os.path.join(ROOT, "manual", "CV-Murrel_manual-EN.pdf"), picture, img)


if __name__ == "__main__":
    main()
