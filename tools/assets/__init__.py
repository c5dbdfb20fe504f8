"""Makers of the editor's images and the user manual, run by tools/make-assets.py."""
