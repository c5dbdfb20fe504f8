"""The user manual, typeset with ReportLab: what the plug-in does, its controls
and parameters, how it treats the signal, installation and requirements."""

import io
import math
import re

from PIL import Image, ImageDraw
from reportlab import rl_config
from reportlab.graphics.shapes import Drawing, Line, PolyLine, Rect, String
from reportlab.lib import colors
from reportlab.lib.enums import TA_CENTER
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import (Image as RLImage, KeepTogether, PageBreak, Paragraph, Preformatted,
                                SimpleDocTemplate, Spacer, Table, TableStyle)

from . import knob, layout, paint, preview

VERSION = "5.0.4"
ACCENT = colors.HexColor("#2f8fe8")
INK = colors.HexColor("#1d232b")
GREY = colors.HexColor("#5b6573")
PANEL = colors.HexColor("#262b33")
RULE = colors.HexColor("#d5dbe3")
ZEBRA = colors.HexColor("#f3f6f9")

PAGE_W, PAGE_H = A4
MARGIN = 20 * mm
TEXT_W = PAGE_W - 2 * MARGIN
COVER_BAND = 112 * mm


def _fonts():
    pdfmetrics.registerFont(TTFont("Body", paint.DEJAVU))
    pdfmetrics.registerFont(TTFont("Body-Bold", paint.DEJAVU_BOLD))
    pdfmetrics.registerFont(TTFont("Mono", paint.DEJAVU_MONO))
    pdfmetrics.registerFontFamily("Body", normal="Body", bold="Body-Bold", italic="Body", boldItalic="Body-Bold")


def _styles():
    body = ParagraphStyle("body", fontName="Body", fontSize=9.5, leading=14, textColor=INK, spaceAfter=6)
    return {
        "body": body,
        "h1": ParagraphStyle("h1", parent=body, fontName="Body-Bold", fontSize=17, leading=22, spaceBefore=4,
                             spaceAfter=8, textColor=INK),
        "h2": ParagraphStyle("h2", parent=body, fontName="Body-Bold", fontSize=11.5, leading=16, spaceBefore=8,
                             spaceAfter=4, textColor=ACCENT),
        "bullet": ParagraphStyle("bullet", parent=body, leftIndent=12, bulletIndent=2, bulletFontName="Body",
                                 spaceAfter=3),
        "caption": ParagraphStyle("caption", parent=body, fontSize=8.5, leading=12, textColor=GREY,
                                  alignment=TA_CENTER, spaceBefore=4, spaceAfter=10),
        "cell": ParagraphStyle("cell", parent=body, fontSize=8.8, leading=12, spaceAfter=0),
        "cellhead": ParagraphStyle("cellhead", parent=body, fontName="Body-Bold", fontSize=8.8, leading=12,
                                   textColor=colors.white, spaceAfter=0),
        "code": ParagraphStyle("code", fontName="Mono", fontSize=8.8, leading=12.5, textColor=INK,
                               backColor=ZEBRA, borderPadding=(5, 6, 5, 6), leftIndent=6, rightIndent=6,
                               spaceBefore=4, spaceAfter=10),
    }


def _keep_units(text):
    """Keeps a number and its unit on one line."""
    return re.sub(r"(\d) (dB|ms|kHz|samples|pixels|%)", "\\1&nbsp;\\2", text)


def _picture(img, width):
    # JPEG keeps the brushed-metal pictures small; at this quality the artefacts are not visible.
    buf = io.BytesIO()
    img.convert("RGB").save(buf, format="JPEG", quality=92, subsampling=0)
    buf.seek(0)
    return RLImage(buf, width=width, height=width * img.height / img.width)


def _callouts(editor):
    """The editor picture at twice its size with numbered markers."""
    s = 2
    img = editor.resize((editor.width * s, editor.height * s), Image.LANCZOS).convert("RGBA")
    kx, ky = layout.knob_centre()
    fx, fy = layout.textfield_pos()
    hx, hy = layout.help_pos()
    lx, ly = layout.logo_pos()
    nx, ny = layout.name_pos()
    vx, vy = layout.version_anchor()
    marks = [  # (number, point marked, where the badge sits)
        (1, (kx + 30, ky - 20), (kx + 62, ky - 46)),
        (2, (fx + layout.TEXTFIELD_W, fy + 7), (fx + layout.TEXTFIELD_W + 26, fy + 7)),
        (3, (hx + 6, hy + 3), (hx - 10, hy - 16)),
        (4, (lx + 6, ly + 6), (lx - 6, ly - 16)),
        (5, (nx + 70, ny + 2), (nx + 90, ny - 14)),
        (6, (vx + 20, vy + 6), (vx + 42, vy + 6)),
        (7, (kx - 28, 40), (kx - 58, 40)),
    ]
    d = ImageDraw.Draw(img)
    fnt = paint.font(paint.DEJAVU_BOLD, 17)
    for n, (px, py), (bx, by) in marks:
        d.line((px * s, py * s, bx * s, by * s), fill=(255, 255, 255, 220), width=2)
        d.ellipse((px * s - 3, py * s - 3, px * s + 3, py * s + 3), fill=(255, 255, 255, 255))
        r = 13
        d.ellipse((bx * s - r, by * s - r, bx * s + r, by * s + r), fill=(47, 143, 232, 255),
                  outline=(255, 255, 255, 255), width=2)
        d.text((bx * s, by * s + 1), str(n), font=fnt, fill=(255, 255, 255, 255), anchor="mm")
    return img.convert("RGB")


def _table(rows, widths, st, head=True):
    data = [[Paragraph(_keep_units(c), st["cellhead"] if head and i == 0 else st["cell"]) for c in row]
            for i, row in enumerate(rows)]
    t = Table(data, colWidths=widths, repeatRows=1 if head else 0)
    style = [
        ("VALIGN", (0, 0), (-1, -1), "TOP"),
        ("LEFTPADDING", (0, 0), (-1, -1), 6),
        ("RIGHTPADDING", (0, 0), (-1, -1), 6),
        ("TOPPADDING", (0, 0), (-1, -1), 4),
        ("BOTTOMPADDING", (0, 0), (-1, -1), 4),
        ("LINEBELOW", (0, 0), (-1, -1), 0.4, RULE),
    ]
    if head:
        style.append(("BACKGROUND", (0, 0), (-1, 0), PANEL))
    for i in range(1 if head else 0, len(rows)):
        if i % 2 == 0:
            style.append(("BACKGROUND", (0, i), (-1, i), ZEBRA))
    t.setStyle(TableStyle(style))
    return t


def _axes(d, x0, y0, w, h, xlabel, ylabel, xticks, yticks):
    d.add(Rect(x0, y0, w, h, fillColor=colors.HexColor("#fbfcfd"), strokeColor=RULE, strokeWidth=0.6))
    for v, label in xticks:
        x = x0 + v * w
        d.add(Line(x, y0, x, y0 + h, strokeColor=RULE, strokeWidth=0.4))
        d.add(String(x, y0 - 10, label, fontName="Body", fontSize=7, fillColor=GREY, textAnchor="middle"))
    for v, label in yticks:
        y = y0 + v * h
        d.add(Line(x0, y, x0 + w, y, strokeColor=RULE, strokeWidth=0.4))
        d.add(String(x0 - 4, y - 2.5, label, fontName="Body", fontSize=7, fillColor=GREY, textAnchor="end"))
    d.add(String(x0 + w / 2, y0 - 22, xlabel, fontName="Body", fontSize=7.5, fillColor=INK, textAnchor="middle"))
    d.add(String(x0 - 34, y0 + h + 8, ylabel, fontName="Body", fontSize=7.5, fillColor=INK))


def _smoothing_plot():
    """A step from 0 dB to +6 dB as the smoother follows it, sample by sample."""
    w, h = TEXT_W / 2 - 6, 48 * mm
    d = Drawing(w, h)
    x0, y0, pw, ph = 40, 30, w - 52, h - 46
    n = 6000
    target = math.exp(6.0 * 0.1151292546497)
    lo, hi = 0.9, 2.1
    _axes(d, x0, y0, pw, ph, "samples after the change", "gain factor",
          [(i / 6.0, str(i * 1000)) for i in range(7)],
          [((v - lo) / (hi - lo), f"{v:.1f}") for v in (1.0, 1.5, 2.0)])
    g, pts = 1.0, []
    for i in range(0, n + 1):
        if i % 50 == 0:
            pts += [x0 + i / n * pw, y0 + (g - lo) / (hi - lo) * ph]
        g = g * 0.999 + target * 0.001
    d.add(PolyLine(pts, strokeColor=ACCENT, strokeWidth=1.6))
    ty = y0 + (target - lo) / (hi - lo) * ph
    d.add(Line(x0, ty, x0 + pw, ty, strokeColor=GREY, strokeWidth=0.6, strokeDashArray=[3, 2]))
    tau = 1000.0
    tx = x0 + tau / n * pw
    g_tau = target - (target - 1.0) * math.exp(-1.0)
    d.add(Line(tx, y0, tx, y0 + (g_tau - lo) / (hi - lo) * ph, strokeColor=GREY, strokeWidth=0.6,
               strokeDashArray=[1, 2]))
    d.add(String(tx + 3, y0 + 6, "63 % after 1000 samples", fontName="Body", fontSize=6.5, fillColor=GREY))
    d.add(String(x0 + pw - 2, ty + 4, "+6 dB (x 1.995)", fontName="Body", fontSize=6.5, fillColor=GREY,
                 textAnchor="end"))
    return d


def _fade_plot():
    """The fade of the first block after a reset, for a block of 512 samples."""
    w, h = TEXT_W / 2 - 6, 48 * mm
    d = Drawing(w, h)
    x0, y0, pw, ph = 40, 30, w - 52, h - 46
    n = 512
    _axes(d, x0, y0, pw, ph, "sample in the first block (block of 512)", "level",
          [(v / n, str(v)) for v in (0, 128, 256, 384, 512)],
          [(v, f"{v:.1f}") for v in (0.0, 0.5, 1.0)])
    pts = []
    for j in range(n):
        v = (1 - math.cos(j * 2 * math.pi / (n - 1))) * 0.5 if j < n // 2 else 1.0
        pts += [x0 + j / (n - 1) * pw, y0 + v * ph]
    d.add(PolyLine(pts, strokeColor=ACCENT, strokeWidth=1.6))
    d.add(String(x0 + pw * 0.27, y0 + ph * 0.42, "faded in", fontName="Body", fontSize=6.5, fillColor=GREY))
    d.add(String(x0 + pw * 0.66, y0 + ph * 0.84, "unchanged", fontName="Body", fontSize=6.5, fillColor=GREY))
    return d


def _flow():
    """Signal flow: input, fade after a reset, smoothed gain, output; bypass around both."""
    w, h = TEXT_W, 29 * mm
    d = Drawing(w, h)
    boxes = [("Input", "mono or stereo"), ("Fade-in", "first block after a reset"),
             ("x Gain", "smoothed, -60 ... +60 dB"), ("Output", "same channels")]
    bw, bh, gap = 88, 34, (w - 4 * 88) / 3.0
    y = 14
    for i, (title, sub) in enumerate(boxes):
        x = i * (bw + gap)
        main = i in (1, 2)
        d.add(Rect(x, y, bw, bh, rx=5, ry=5, fillColor=PANEL if main else colors.white,
                   strokeColor=ACCENT if main else GREY, strokeWidth=1))
        d.add(String(x + bw / 2, y + 19, title, fontName="Body-Bold", fontSize=9,
                     fillColor=colors.white if main else INK, textAnchor="middle"))
        d.add(String(x + bw / 2, y + 8, sub, fontName="Body", fontSize=6.2,
                     fillColor=colors.HexColor("#c9d6e6") if main else GREY, textAnchor="middle"))
        if i < 3:
            ax = x + bw
            d.add(Line(ax + 2, y + bh / 2, ax + gap - 4, y + bh / 2, strokeColor=INK, strokeWidth=1))
            d.add(PolyLine([ax + gap - 9, y + bh / 2 + 3.5, ax + gap - 3, y + bh / 2, ax + gap - 9,
                            y + bh / 2 - 3.5], strokeColor=INK, strokeWidth=1))
    x1, x2 = bw / 2, 3 * (bw + gap) + bw / 2
    top = y + bh + 16
    d.add(PolyLine([x1, y + bh, x1, top, x2, top, x2, y + bh + 4], strokeColor=GREY, strokeWidth=0.8,
                   strokeDashArray=[3, 2]))
    d.add(PolyLine([x2 - 3.5, y + bh + 9, x2, y + bh + 3, x2 + 3.5, y + bh + 9], strokeColor=GREY,
                   strokeWidth=0.8))
    d.add(String((x1 + x2) / 2, top + 3, "Bypass (host): the input passes unchanged", fontName="Body",
                 fontSize=7, fillColor=GREY, textAnchor="middle"))
    return d


def _knob_row(img_dir):
    """Knob frames at -60, 0 and +60 dB on a piece of the panel."""
    bg = Image.open(f"{img_dir}/background.png").convert("RGBA")
    strip = Image.open(f"{img_dir}/blue-knob.png")
    k = knob.SIZE
    cx, cy = layout.knob_centre()
    tile = bg.crop((cx - 50, cy - 46, cx + 50, cy + 52))
    row = Image.new("RGB", (3 * 100 + 2 * 8, 98), (255, 255, 255))
    for i, db in enumerate((-60.0, 0.0, 60.0)):
        t = tile.copy()
        f = preview.knob_frame_of(db)
        t.alpha_composite(strip.crop((0, f * k, k, (f + 1) * k)), (50 - k // 2, 46 - k // 2))
        row.paste(t.convert("RGB"), (i * 108, 0))
    return row.resize((row.width * 2, row.height * 2), Image.LANCZOS)


def _decorate(canvas, doc):
    canvas.saveState()
    if doc.page == 1:
        canvas.setFillColor(PANEL)
        canvas.rect(0, PAGE_H - COVER_BAND, PAGE_W, COVER_BAND, stroke=0, fill=1)
        canvas.setFillColor(ACCENT)
        canvas.rect(0, PAGE_H - COVER_BAND - 1.2 * mm, PAGE_W, 1.2 * mm, stroke=0, fill=1)
    else:
        canvas.setStrokeColor(RULE)
        canvas.setLineWidth(0.5)
        canvas.line(MARGIN, PAGE_H - 13 * mm, PAGE_W - MARGIN, PAGE_H - 13 * mm)
        canvas.setFont("Body", 7.5)
        canvas.setFillColor(GREY)
        canvas.drawString(MARGIN, PAGE_H - 11 * mm, f"CV Murrel {VERSION}  |  User manual")
        canvas.drawRightString(PAGE_W - MARGIN, PAGE_H - 11 * mm, "Corvane")
    canvas.setFont("Body", 7.5)
    canvas.setFillColor(GREY)
    canvas.drawCentredString(PAGE_W / 2, 10 * mm, str(doc.page))
    canvas.restoreState()


def _cover(st, editor, story):
    title = ParagraphStyle("cover", parent=st["h1"], fontSize=34, leading=40, textColor=colors.white,
                           spaceAfter=2)
    sub = ParagraphStyle("coversub", parent=st["body"], fontSize=12.5, leading=18,
                         textColor=colors.HexColor("#c9d6e6"))
    story += [Spacer(1, 8 * mm), Paragraph("CV Murrel", title),
              Paragraph("Gain stage  \u00b7  VST3 plug-in for Linux", sub),
              Paragraph(f"User manual  \u00b7  version {VERSION}  \u00b7  Corvane", sub),
              Spacer(1, 16 * mm)]
    framed = Image.new("RGB", (editor.width * 2 + 8, editor.height * 2 + 8), (12, 14, 18))
    framed.paste(editor.resize((editor.width * 2, editor.height * 2), Image.LANCZOS), (4, 4))
    story += [_picture(framed, TEXT_W), Paragraph("The CV Murrel editor at 0 dB.", st["caption"]),
              Spacer(1, 4 * mm)]


def _p(story, st, *texts, style="body"):
    for t in texts:
        story.append(Paragraph(_keep_units(t), st[style]))


def _bullets(story, st, items):
    for t in items:
        story.append(Paragraph(_keep_units(t), st["bullet"], bulletText="\u2022"))


def _intro(st, story):
    story.append(Paragraph("What CV Murrel does", st["h2"]))
    _p(story, st,
       "CV Murrel is a clean gain stage. It raises or lowers the level of a mono or stereo signal by up to "
       "60 dB and does nothing else: no colouring, no saturation, no limiting and no "
       "latency. Put it in front of a plug-in that cares about its input level, use it to balance stems and "
       "busses, to ride the level of a track with automation, or to bring a quiet recording up to a level "
       "you can work with.")
    _bullets(story, st, [
        "Gain from <b>-60 dB</b> to <b>+60 dB</b>, shown to <b>0.1 dB</b>; automation and knob drags reach every "
        "value in between. <b>0 dB</b> (unity gain) by default.",
        "Mono (one input, one output) and stereo (two inputs, two outputs); both stereo channels always get "
        "exactly the same gain.",
        "Click-free changes: every new gain value is reached through a smooth glide with a time constant of "
        "1000 samples (about 21 ms at 48 kHz).",
        "A short fade-in of the first audio block after the host restarts processing or the transport "
        "starts, so playback never begins with a click.",
        "Zero latency, host bypass, one factory preset, full automation of the gain.",
        "A compact editor, 454 x 205 pixels, with one large knob and a value you can type in.",
    ])


def _editor(st, editor, img_dir, story):
    story.append(Paragraph("The editor", st["h1"]))
    story.append(_picture(_callouts(editor), TEXT_W))
    story.append(Paragraph("The editor and its parts; the numbers refer to the table below.", st["caption"]))
    rows = [["", "Part", "What it does"],
            ["1", "GAIN knob", "Sets the gain. The blue arc grows from the top of the scale: to the left for "
                               "cuts, to the right for boosts. The scale runs from -60 dB (fully left) to "
                               "+60 dB (fully right); straight up is 0 dB."],
            ["2", "Value caption", "Shows the gain with one decimal and its unit, for example \"0.0 dB\" or "
                                   "\"-6.5 dB\". Click it to type a value."],
            ["3", "Help button", "Opens this manual."],
            ["4", "Corvane logo", "The maker's mark; it has no function. It moves for as long as the editor "
                                  "is open: a light runs along the C from its lower end to its upper end and "
                                  "back, two seconds each way and slowing at the ends, while the eye brightens "
                                  "and dims with it."],
            ["5", "Name", "The plug-in's name."],
            ["6", "Version", "The version of the plug-in that is running, here v" + VERSION + "."],
            ["7", "Title", "The name of the knob's parameter, GAIN."]]
    story.append(_table(rows, [9 * mm, 32 * mm, TEXT_W - 41 * mm], st))
    story.append(Spacer(1, 4 * mm))
    story.append(KeepTogether([
        _picture(_knob_row(img_dir), TEXT_W * 0.72),
        Paragraph("The knob at -60 dB, 0 dB and +60 dB.", st["caption"])]))


def _controls(st, story):
    story.append(Paragraph("Using the controls", st["h1"]))
    story.append(Paragraph("GAIN knob", st["h2"]))
    rows = [["Action", "Result"],
            ["Drag up or down", "Raises or lowers the gain. A drag of 288 pixels sweeps the whole range, so "
                                "one pixel is about 0.4 dB."],
            ["Shift-drag or Ctrl-drag", "Ten times finer: 2880 pixels for the whole range, so one pixel is about "
                                        "0.04 dB."],
            ["Double-click", "Back to 0 dB. The two clicks must come within a quarter of a second (250 ms) "
                             "and at the same spot; slower clicks count as two single clicks."],
            ["Alt-click", "Back to 0 dB."],
            ["Mouse wheel", "Each notch moves the gain by 1.2 dB; with Shift or Ctrl held, by 0.12 dB."],
            ["Right-click", "Opens the host's menu for the Gain parameter (automation, MIDI learn and the "
                            "like) where the host offers one; Ardour, for one, offers none, and there a "
                            "right-click does nothing."]]
    story.append(_table(rows, [44 * mm, TEXT_W - 44 * mm], st))
    story.append(Paragraph("Value caption", st["h2"]))
    _p(story, st,
       "The caption under the knob reads the gain with one decimal and the unit dB. Click it, type a value "
       "in decibels (for example <font name='Mono'>-12.5</font>) and press Enter: the knob jumps to the new "
       "value, which the plug-in then glides to as with any other change. Values outside -60 ... +60 dB are "
       "held at the nearest end of the range. A right-click on the caption acts as on the knob.")
    story.append(Paragraph("Help button", st["h2"]))
    _p(story, st,
       "The round <b>?</b> button at the bottom right opens this manual, a PDF file inside the plug-in's "
       "bundle, with your desktop's default PDF viewer (the plug-in asks <font name='Mono'>xdg-open</font> "
       "to open it). If nothing happens, see Troubleshooting.")


def _processing(st, story):
    story.append(Paragraph("How CV Murrel treats the signal", st["h1"]))
    story.append(_flow())
    story.append(Paragraph("Signal flow.", st["caption"]))
    story.append(Paragraph("Gain", st["h2"]))
    _p(story, st,
       "Every sample is multiplied by the gain factor of the knob's setting: -60 dB is a factor of 0.001, "
       "-6 dB about 0.5, 0 dB exactly 1, +6 dB about 2 and +60 dB a factor of 1000. At 0 dB the signal "
       "leaves the plug-in exactly as it came in (once a glide has settled). On a stereo track the left and right channels get the same "
       "factor in every sample, so the stereo image is kept. The plug-in computes in 64-bit floating point; "
       "it does not clip or limit, so a large boost can drive the following plug-ins or your output hard.")
    story.append(Paragraph("Smoothing of gain changes", st["h2"]))
    _p(story, st,
       "A change of the gain, whether from the knob, a typed value, automation or a preset, is never applied "
       "at once, which would click. A one-pole smoother moves the gain factor 0.1 % of the remaining way to "
       "the new value in every sample, a time constant of 1000 samples: 63 % of the way after 1000 samples, "
       "about 95 % after 3000 (a 6 dB cut is then still 0.4 dB away), 99 % after about 4600, then it "
       "settles exactly. A gain restored before the first audio block applies at once.")
    rows = [["Sample rate", "Time constant (63 %)", "99 % of the way"],
            ["44.1 kHz", "22.7 ms", "104 ms"], ["48 kHz", "20.8 ms", "96 ms"], ["96 kHz", "10.4 ms", "48 ms"]]
    story.append(_table(rows, [TEXT_W / 3] * 3, st))
    story.append(Spacer(1, 4 * mm))
    plots = Table([[_smoothing_plot(), _fade_plot()]], colWidths=[TEXT_W / 2, TEXT_W / 2])
    plots.setStyle(TableStyle([("LEFTPADDING", (0, 0), (-1, -1), 0), ("RIGHTPADDING", (0, 0), (-1, -1), 0)]))
    story.append(KeepTogether([plots, Paragraph(
        "Left: the gain gliding from 0 dB to +6 dB. Right: the fade-in of the first block after a reset, for "
        "a block of 512 samples.", st["caption"])]))
    story.append(Paragraph("Fade-in after a reset", st["h2"]))
    _p(story, st,
       "Whenever the host sets up processing (when the plug-in is switched on, or the sample rate or block "
       "size changes) and whenever the transport starts playing (or, when playback started during a bypass, "
       "the bypass ends), CV Murrel fades in the next audio block: "
       "its first half rises from silence to full level along the rising half of a Hann window that spans "
       "the block, and its second half passes unchanged. With blocks of 512 samples at 48 kHz the fade lasts "
       "256 samples, about 5 ms: too short to be heard as a fade, but long enough to remove the click of a "
       "signal that starts abruptly.")


def _bypass_presets(st, story):
    story.append(Paragraph("Bypass", st["h2"]))
    _p(story, st,
       "When the host bypasses the plug-in (its <b>Bypass</b> parameter, usually a button in the plug-in's "
       "slot), the input passes to the output unchanged. The bypass setting is stored with the project; "
       "a new set-up of processing (such as a new sample rate) switches it off.")
    story.append(Paragraph("Presets and saved state", st["h2"]))
    _p(story, st,
       "CV Murrel comes with one factory preset, named <b>-</b>, which holds 0 dB. The host stores the "
       "gain (and the bypass setting) with your project and with the presets you save through the host's "
       "preset functions, and restores them exactly.")


def _parameters(st, story):
    story.append(Paragraph("Host parameters", st["h1"]))
    _p(story, st, "The host sees three parameters:")
    rows = [["Parameter", "Values", "Default", "Notes"],
            ["Gain", "-60.0 ... +60.0 dB, continuous, shown to 0.1 dB", "0.0 dB", "Automatable; shown as the value "
                                                                       "and the unit dB."],
            ["Bypass", "off / on", "off", "The host's bypass: the input passes unchanged."],
            ["Preset", "the preset list", "\"-\"", "One factory preset, \"-\" (0 dB)."]]
    story.append(_table(rows, [24 * mm, 50 * mm, 20 * mm, TEXT_W - 94 * mm], st))


def _install(st, story):
    story.append(Paragraph("Installation on Linux", st["h1"]))
    story.append(Paragraph("System requirements", st["h2"]))
    _bullets(story, st, [
        "A 64-bit x86 PC (x86-64) running Linux; the plug-in is built and tested on Debian 12.",
        "A VST3 host that runs Linux VST3 plug-ins and shows their editors (X11; under Wayland through "
        "XWayland).",
        "For the help button: <font name='Mono'>xdg-open</font> (Debian package xdg-utils) and a PDF viewer.",
        "The editor's font is Tahoma (Debian package fonts-wine); without it the closest font is used.",
        "Processor load and memory use are negligible: one multiplication per sample and channel.",
    ])
    story.append(Paragraph("Building and installing", st["h2"]))
    _p(story, st,
       "In the folder of the source code, run the build script. It installs the Debian packages the build "
       "needs (with <font name='Mono'>apt-get</font>, through sudo when you are not root), builds the "
       "plug-in in release mode in the folder <font name='Mono'>build</font> and copies the bundle "
       "<b>CV-Murrel.vst3</b> into <font name='Mono'>~/.vst3</font>, where Linux hosts look for your own "
       "VST3 plug-ins:")
    story.append(Preformatted("./build.sh", st["code"]))
    _p(story, st, "To install a bundle you built already, or on another computer, copy it by hand:")
    story.append(Preformatted("mkdir -p ~/.vst3\ncp -r build/CV-Murrel.vst3 ~/.vst3/", st["code"]))
    _p(story, st,
       "For all users of the computer, copy it to <font name='Mono'>/usr/local/lib/vst3</font> instead. "
       "Then let your host scan for new plug-ins: CV Murrel appears as <b>CV Murrel</b> by <b>Corvane</b> in "
       "the category Fx | Dynamics. Keep the bundle whole: it holds the plug-in "
       "(<font name='Mono'>Contents/x86_64-linux/CV-Murrel.so</font>) and, in "
       "<font name='Mono'>Contents/Resources</font>, the editor's images and this manual. To uninstall, "
       "delete the folder <font name='Mono'>~/.vst3/CV-Murrel.vst3</font>.")


def _troubleshooting(st, story):
    story.append(Paragraph("Troubleshooting", st["h2"]))
    rows = [["Problem", "What to do"],
            ["The host does not list CV Murrel", "Check that the folder CV-Murrel.vst3 lies directly in "
                                                 "~/.vst3 (or /usr/local/lib/vst3), then rescan the "
                                                 "plug-ins in the host."],
            ["The help button does nothing", "Make sure xdg-utils and a PDF viewer are installed; "
                                             "<font name='Mono'>xdg-mime query default application/pdf</font> "
                                             "names the viewer. The manual is also at "
                                             "~/.vst3/CV-Murrel.vst3/Contents/Resources/"
                                             "CV-Murrel_manual-EN.pdf."],
            ["The editor's lettering looks different", "Install fonts-wine, which provides Tahoma."],
            ["The output is far too loud", "+60 dB is a factor of 1000. Double-click the knob to return to "
                                           "0 dB, and turn your monitors down before large boosts."]]
    story.append(_table(rows, [52 * mm, TEXT_W - 52 * mm], st))


def _tips(st, story):
    story.append(Paragraph("Tips", st["h1"]))
    _bullets(story, st, [
        "<b>Exact values:</b> click the value caption and type the gain you want, for example "
        "<font name='Mono'>-3</font> or <font name='Mono'>4.5</font>.",
        "<b>Fine moves:</b> hold Shift (or Ctrl) while you drag: ten times finer, about 0.04 dB a pixel.",
        "<b>Back to unity:</b> double-click the knob, or Alt-click it, to return to 0 dB.",
        "<b>Automation:</b> the gain follows automation with the smoothing described above, so even steps "
        "in the automation are heard as quick, click-free glides with a time constant of 1000 samples "
        "(about 21 ms at 48 kHz).",
        "<b>Silence:</b> -60 dB is very quiet but not silent (a factor of 0.001). Use the host's mute for "
        "silence.",
        "<b>Hot signals:</b> hosts pass audio between plug-ins in floating point, so a signal that became too "
        "loud inside a chain can be brought down with CV Murrel without loss, as long as nothing clipped it "
        "on the way.",
    ])
    story.append(Spacer(1, 4 * mm))


def _specs(st, story):
    story.append(Paragraph("Specifications", st["h1"]))
    rows = [["Format", "VST3 (built with the VST3 SDK 3.7.2 of Debian 12), Linux x86-64"],
            ["Channels", "mono (1 in, 1 out) or stereo (2 in, 2 out)"],
            ["Gain", "-60 dB ... +60 dB, continuous, shown to 0.1 dB, default 0 dB"],
            ["Smoothing", "one-pole, coefficient 0.999 per sample (time constant 1000 samples)"],
            ["Fade-in", "first half of the first block after a reset, rising half of a Hann window"],
            ["Latency", "0 samples"],
            ["Processing", "64-bit floating point"],
            ["Editor", "454 x 205 pixels, redrawn up to 25 times a second"],
            ["Version", VERSION],
            ["Maker", "Corvane"]]
    story.append(_table(rows, [30 * mm, TEXT_W - 30 * mm], st, head=False))
    story.append(Spacer(1, 8 * mm))
    story.append(Paragraph("VST is a registered trademark of Steinberg Media Technologies GmbH. "
                           f"CV Murrel {VERSION} \u00a9 Corvane.", st["caption"]))


def make(path, editor, img_dir):
    rl_config.invariant = 1  # no date and no random id in the file: the same bytes on every run
    _fonts()
    st = _styles()
    doc = SimpleDocTemplate(path, pagesize=A4, leftMargin=MARGIN, rightMargin=MARGIN, topMargin=20 * mm,
                            bottomMargin=18 * mm, title="CV Murrel - User manual", author="Corvane",
                            subject=f"CV Murrel {VERSION} user manual", creator="Corvane", invariant=1)
    story = []
    _cover(st, editor, story)
    _intro(st, story)
    story.append(PageBreak())
    _editor(st, editor, img_dir, story)
    story.append(PageBreak())
    _controls(st, story)
    _parameters(st, story)
    _bypass_presets(st, story)
    story.append(PageBreak())
    _processing(st, story)
    story.append(PageBreak())
    _install(st, story)
    _troubleshooting(st, story)
    story.append(PageBreak())
    _tips(st, story)
    _specs(st, story)
    doc.build(story, onFirstPage=_decorate, onLaterPages=_decorate)
