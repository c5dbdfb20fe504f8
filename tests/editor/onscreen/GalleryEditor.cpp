/*
 * Builds an editor page that shows the controls GUIHelper9 can create, each at a position worked
 * out beforehand. SetUpGalleryParams gives parameters 0 to 17 their ranges and start values, and
 * BuildGallery refers to them by index. BuildGallery first puts generated images into the bitmap
 * cache, then calls the creators row by row and notes many of the controls with the rectangle they
 * should occupy. The helper collects controls along the way and hands them to the graphics in one
 * AttachControls call at the end, so whatever is to appear has to reach the helper before that.
 * The returned entries let a caller compare real positions with expected ones.
 */
#include "tests/editor/onscreen/GalleryEditor.h"

#include "editor/GUIHelper9.h"
#include "editor/IBitmapControlAnim.h"
#include "editor/IBitmapControlExt.h"
#include "editor/IButtonControls.h"
#include "editor/IHelpButtonControl.h"
#include "editor/IRadioButtonsControlExt.h"
#include "editor/IRolloverControls.h"
#include "editor/IToggleControls.h"
#include "editor/VuMeterControl.h"
#include "platform/iplug/IBitmapCache.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/lice/lice.h"
#include "platform/wdl/heapbuf.h"

namespace {

// The project's images, as the plug-in names them.
constexpr int kKnobId = 105, kFieldId = 104, kLogoId = 103, kNameId = 102, kHelpId = 108;
// Real image paths, unlike names such as "button" or "radio" further down, which go with ids that
// MakeImages has put into the cache.
constexpr const char* kKnobFn = "resources/img/blue-knob.png";
constexpr const char* kFieldFn = "resources/img/textfield.png";
constexpr const char* kLogoFn = "resources/img/logo-anim.png";
constexpr const char* kNameFn = "resources/img/plugname.png";
constexpr const char* kHelpFn = "resources/img/help-button.png";
// The expected knob rectangles use the size of one frame, not of the strip.
constexpr int kKnobFrames = 180, kKnobSize = 72;

// Images made here, under ids of the gallery's own.
enum EMadeImage {
  // The other ids count up from here to 908 and so stay clear of the project's ids around 100. An
  // id added in between only shifts the later ones, which are used by name.
  kButtonId = 900,  // 60 x 24, 2 states
  kWideButtonId,    // 120 x 24, 2 states: the rollover family's label sits on it
  kRadioId,         // 18 x 18, 2 states
  kToggleId,        // 40 x 20, 2 states
  kMeterId,         // 16 x 80, 11 states
  kGlowId,          // 18 x 18, 2 states: lit over the selected radio button
  kTintId,          // 72 x 72: multiplied onto a knob
  kDotId,           // 12 x 12
  kCornerId,        // 30 x 30
};
// State 0 is the empty meter and state 10 the full one, so there are ten steps between them.
constexpr int kMeterStates = 11;

// Opaque, so premultiplying leaves the three channels as given.
LICE_pixel Rgb(unsigned r, unsigned g, unsigned b) { return LICE_PremultiplyRGBA(r, g, b, 255); }

// A strip of two frames: the off frame dark, the on frame in the accent colour.
LICE_IBitmap* TwoStateStrip(int w, int h, LICE_pixel accent) {
  // The frames are stacked: for a 60 x 24 button the bitmap is 60 x 48 and the on frame starts at
  // row 24.
  LICE_MemBitmap* strip = new LICE_MemBitmap(w, 2 * h);
  LICE_FillRect(strip, 0, 0, w, h, Rgb(70, 70, 80), 1.0f, kLiceCopy);
  LICE_FillRect(strip, 0, h, w, h, accent, 1.0f, kLiceCopy);
  // The outlines come after the fills, which would otherwise paint over them.
  LICE_DrawRect(strip, 0, 0, w, h, Rgb(150, 150, 160), 1.0f, kLiceCopy);
  LICE_DrawRect(strip, 0, h, w, h, Rgb(230, 230, 240), 1.0f, kLiceCopy);
  return strip;
}

// Stacks one 16 x 80 frame per state, 880 rows in all, with state s starting at row 80 * s. The
// bar grows upwards from the bottom of each frame.
LICE_IBitmap* MeterStrip() {
  const int w = 16, h = 80;
  LICE_MemBitmap* strip = new LICE_MemBitmap(w, h * kMeterStates);
  for (int s = 0; s < kMeterStates; ++s) {
    LICE_FillRect(strip, 0, s * h, w, h, Rgb(20, 20, 24), 1.0f, kLiceCopy);
    // Two rows stay free at the top and bottom, so 76 rows are shared out and rounded down: state
    // 1 lights 7, state 5 lights 38 and state 10 all 76.
    const int lit = (h - 4) * s / (kMeterStates - 1);
    // For state 5 the bar starts at row 400 + 80 - 2 - 38 = 440 and ends before row 478, two rows
    // above the next frame. In state 0 its height is zero and nothing is lit.
    LICE_FillRect(strip, 2, s * h + h - 2 - lit, w - 4, lit, Rgb(90, 200, 110), 1.0f, kLiceCopy);
    LICE_DrawRect(strip, 0, s * h, w, h, Rgb(120, 120, 130), 1.0f, kLiceCopy);
  }
  return strip;
}

LICE_IBitmap* Filled(int w, int h, LICE_pixel color) {
  LICE_MemBitmap* bitmap = new LICE_MemBitmap(w, h);
  LICE_FillRect(bitmap, 0, 0, w, h, color, 1.0f, kLiceCopy);
  return bitmap;
}

// Fills the cache under the gallery's own ids. It has to run before a creator or LoadIBitmap asks
// for one of them, because no image file stands behind these ids.
void MakeImages() {
  IBitmapCache::Add(kButtonId, TwoStateStrip(60, 24, Rgb(200, 120, 40)));
  IBitmapCache::Add(kWideButtonId, TwoStateStrip(120, 24, Rgb(60, 110, 190)));
  IBitmapCache::Add(kRadioId, TwoStateStrip(18, 18, Rgb(240, 200, 60)));
  IBitmapCache::Add(kToggleId, TwoStateStrip(40, 20, Rgb(80, 190, 120)));
  IBitmapCache::Add(kMeterId, MeterStrip());
  LICE_MemBitmap* glow = new LICE_MemBitmap(18, 36);
  LICE_FillRect(glow, 0, 0, 18, 18, Rgb(255, 255, 255), 1.0f, kLiceCopy);  // multiplying by white: no change
  // Multiplying by this keeps red and lowers green and blue to just under half: the radio button's
  // 240, 200, 60 becomes about 240, 94, 28.
  LICE_FillRect(glow, 0, 18, 18, 18, Rgb(255, 120, 120), 1.0f, kLiceCopy);
  IBitmapCache::Add(kGlowId, glow);
  // As large as one knob frame, so that the overlay covers the knob exactly. Multiplied, it keeps
  // red, takes green to two thirds and blue to just under half.
  IBitmapCache::Add(kTintId, Filled(kKnobSize, kKnobSize, Rgb(255, 170, 120)));
  IBitmapCache::Add(kDotId, Filled(12, 12, Rgb(250, 60, 60)));
  LICE_MemBitmap* corner = new LICE_MemBitmap(30, 30);
  // Each row starts one pixel further right and reaches the right edge: row 0 is 30 pixels long,
  // row 29 a single one. The result is a triangle filling the top right corner.
  for (int row = 0; row < 30; ++row) {
    LICE_FillRect(corner, row, row, 30 - row, 1, Rgb(180, 90, 200), 1.0f, kLiceCopy);
  }
  IBitmapCache::Add(kCornerId, corner);
}

// Turns a position and size into edges, right and bottom exclusive: At(50, 90, 12, 12) is 50, 90,
// 62, 102.
IRECT At(int x, int y, int w, int h) { return IRECT(x, y, x + w, y + h); }

}  // namespace

// The plug-in needs at least 18 parameters. The indexes are the ones BuildGallery passes to its
// creators, so a change here has to be matched there.
void SetUpGalleryParams(IPlugBase* plug) {
  // 0 to 7: the knobs and captions, each at a value of its own.
  for (int i = 0; i < 8; ++i) plug->GetParam(i)->InitDouble("Knob", -60.0 + 15.0 * i, -60.0, 60.0, 0.1, "dB");
  // The counts 3 and 4 match the number of radio buttons that BuildGallery creates for these two
  // parameters.
  plug->GetParam(8)->InitEnum("Mode", 1, 3);
  plug->GetParam(9)->InitEnum("Bank", 2, 4);
  // Even indexes start on and odd ones off, so the row of toggles shows both states.
  for (int i = 10; i < 14; ++i) plug->GetParam(i)->InitBool("Switch", i % 2 == 0);
  // The meters start at different heights: -12 lies four fifths up the range from -60 to 0, and
  // -40 one third up.
  plug->GetParam(14)->InitDouble("Out", -12.0, -60.0, 0.0, 0.1, "dB");
  plug->GetParam(15)->InitDouble("In", -40.0, -60.0, 0.0, 0.1, "dB");
  plug->GetParam(16)->InitBool("Size", false);
  plug->GetParam(17)->InitBool("Rollover", true);
}

// Creation order matters in several places: images come before the controls that use them, the
// first toggle before the container that switches it, and the text field bitmap before the
// captions placed on it.
std::vector<GalleryEntry> BuildGallery(IPlugBase* plug, IGraphics* g) {
  MakeImages();
  std::vector<GalleryEntry> entries;
  // The background constant packs red, green and blue into one number, eight bits each with red on
  // top; IColor wants them apart, after the alpha.
  const IColor backdrop(255, (kGalleryBackground >> 16) & 0xFF, (kGalleryBackground >> 8) & 0xFF,
                        kGalleryBackground & 0xFF);
  const IRECT all(0, 0, kGalleryWidth, kGalleryHeight);
  // Attached directly and ahead of the helper's controls, so it lies beneath them.
  g->AttachControl(new IPanelControl(plug, &all, &backdrop));

  GUIHelper9 helper;
  // Only takes note of a control and does not attach it. The expected rectangle is mostly written
  // out by hand rather than read back from the control, so that a creator that misplaces it can be
  // caught.
  auto add = [&entries](const char* name, IControl* control, IRECT expected, bool drawsPixels) {
    entries.push_back({name, control, expected, drawsPixels});
  };

  //--- Row 1: the knob family at y 60, 110 apart.
  const int ky = 60;
  // The seven knobs stand at x 20, 130, 240 and so on up to 680. The number after kx and ky is the
  // parameter, 1 to 7, so each knob starts at a different value: parameter 1 at -45 dB, 4 at 0 and
  // 7 at 45.
  int kx = 20;
  add("CreateKnobEditable",
      helper.CreateKnobEditable(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 1, "EDIT", 0, nullptr, 0,
                                nullptr, kFieldId, kFieldFn, 0, 0, true, nullptr, 0, false),
      At(kx, ky, kKnobSize, kKnobSize), true);
  kx += 110;
  add("CreateKnob",
      helper.CreateKnob(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 2, "KNOB", 0, nullptr, 0,
                        nullptr, kFieldId, kFieldFn, 1, 0, true, nullptr, 0, true),
      At(kx, ky, kKnobSize, kKnobSize), true);
  kx += 110;
  IControl* tintedKnob =
      helper.CreateKnobPlain(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 3, "PLAIN", 0, nullptr, 0,
                             nullptr, kFieldId, kFieldFn, 0, true, nullptr, 0);
  add("CreateKnobPlain", tintedKnob, At(kx, ky, kKnobSize, kKnobSize), true);
  // Also serves as the size reference for the dot, the titles and the captions below.
  IBitmap knobBitmap = g->LoadIBitmap(kKnobId, kKnobFn, kKnobFrames);
  // Multiplied onto the plain knob, centred on its frame.
  IControl* overlay = helper.CreateOverlayBitmap(plug, g, kTintId, "tint", kx, ky, &knobBitmap, kKnobFrames);
  add("CreateOverlayBitmap", overlay, At(kx, ky, kKnobSize, kKnobSize), true);
  // The step waits until here because the overlay needs the x of the plain knob.
  kx += 110;
  add("CreateKnobTitleBelow",
      helper.CreateKnobTitleBelow(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 4, "BELOW", 0, nullptr,
                                  0, nullptr, kFieldId, kFieldFn, 0, true, nullptr, 89, false),
      At(kx, ky, kKnobSize, kKnobSize), true);
  kx += 110;
  add("CreateKnobTitleBelowEditable",
      helper.CreateKnobTitleBelowEditable(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 5, "BELOW ED",
                                          0, nullptr, 0, nullptr, kFieldId, kFieldFn, 0, true, nullptr, 89,
                                          true),
      At(kx, ky, kKnobSize, kKnobSize), true);
  kx += 110;
  add("CreateKnobDirectional",
      helper.CreateKnobDirectional(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 6, "HORIZ", 0,
                                   nullptr, 0, nullptr, kFieldId, kFieldFn, 2, 0, 0, true, nullptr, 0, false,
                                   1),
      At(kx, ky, kKnobSize, kKnobSize), true);
  kx += 110;
  add("CreateKnobOptionalCaption",
      helper.CreateKnobOptionalCaption(plug, g, kKnobId, kKnobFn, kKnobFrames, 1.0, kx, ky, 7, "OPTIONAL", 0,
                                       nullptr, 0, nullptr, kFieldId, kFieldFn, 0, 0, true, nullptr, 0,
                                       false),
      At(kx, ky, kKnobSize, kKnobSize), true);
  // A dot centred on the first knob's frame: 20 + 36 - 6, 60 + 36 - 6.
  IControl* dot = helper.CreateCenteredBitmap(plug, g, kDotId, "dot", 20, ky, &knobBitmap, kKnobFrames);
  // Half of the 72 pixel frame less half of the 12 pixel dot gives the offset of 30 from the
  // knob's corner at 20, 60.
  add("CreateCenteredBitmap", dot, At(50, 90, 12, 12), true);

  //--- Row 2: radio buttons, toggles and meters.
  const char* modes[] = {"Low", "Mid", "High"};
  IRadioButtonsControlExt* radio = helper.CreateRadioButtons(plug, g, kRadioId, "radio", 2, -15.0, 20, 230, 3,
                                                             80, 8, false, "MODE", 0, 0, 0, 0, modes, 3);
  add("CreateRadioButtons vertical", radio, IRECT(20, 230, 38, 310), true);
  // Glows over the buttons, lit on the selected one.
  WDL_TypedBuf<IRECT> rects;
  // One rectangle for each button, taken from the control itself so that the glows land on the
  // buttons wherever the spacing puts them.
  radio->GetRects(&rects);
  WDL_PtrList<IBitmapControlExt> glows;
  helper.CreateRectBitmaps(plug, g, kGlowId, "glow", &rects, 0, 2, &glows);
  // Linked so that the glows can follow the selection.
  radio->SetLinkedControls(&glows);
  for (int i = 0; i < glows.GetSize(); ++i) helper.AddExtraControl(glows.Get(i));
  // The first glow stands for all three; its expected place is the first button's rectangle.
  add("CreateRectBitmaps", glows.Get(0), rects.Get()[0], true);

  const char* banks[] = {"A", "B", "C", "D"};
  // The expected height is 36, which is both frames of the 18 pixel strip, while the width is the
  // 150 passed in.
  add("CreateRadioButtons horizontal",
      helper.CreateRadioButtons(plug, g, kRadioId, "radio", 2, -15.0, 110, 230, 4, 150, 9, true, "BANK", 0, 0,
                                0, 0, banks, 4),
      IRECT(110, 230, 260, 266), true);
  // Kept in a variable because the rollover container in row 3 is given this toggle to switch.
  IToggleButtonControl* toggle =
      helper.CreateToggleButton(plug, g, kToggleId, "toggle", 2, 300, 250, 10, "SWITCH", 0, 0, 2);
  add("CreateToggleButton", toggle, At(300, 250, 40, 20), true);
  add("CreateToggleButtonEx above",
      helper.CreateToggleButtonEx(plug, g, kToggleId, "toggle", 2, 380, 250, 11, "ABOVE", 0, 0, 2, 0, 0, 0,
                                  false),
      At(380, 250, 40, 20), true);
  add("CreateToggleButtonEx beside, one-way",
      helper.CreateToggleButtonEx(plug, g, kToggleId, "toggle", 2, 440, 250, 12, "BESIDE", 0, 0, 1, 4, 0, 1,
                                  true),
      At(440, 250, 40, 20), true);
  add("CreateToggleButtonEx untitled",
      helper.CreateToggleButtonEx(plug, g, kToggleId, "toggle", 2, 540, 250, 13, "NONE", 0, 0, 0, 0, 0, 2,
                                  false),
      At(540, 250, 40, 20), true);
  // One frame of the strip is 16 x 80, although the whole image is 880 rows high.
  add("CreateVuMeter",
      helper.CreateVuMeter(plug, g, kMeterId, "meter", kMeterStates, 650, 200, 14, "OUT", false, false,
                           false),
      At(650, 200, 16, 80), true);
  add("CreateVuMeter left label",
      helper.CreateVuMeter(plug, g, kMeterId, "meter", kMeterStates, 720, 200, 15, "IN", true, false, false),
      At(720, 200, 16, 80), true);

  //--- Row 3: buttons at y 340.
  add("CreateButton", helper.CreateButton(plug, g, kButtonId, "button", 2, 20, 340, -1, "BUTTON"),
      At(20, 340, 60, 24), true);
  add("CreateRolloverButton",
      helper.CreateRolloverButton(plug, g, kWideButtonId, "wide", 2, 95, 340, 17, "ROLLOVER", true),
      At(95, 340, 120, 24), true);
  // One click lights it and switches the toggle of row 2 as well.
  add("CreateRolloverContainer",
      helper.CreateRolloverContainer(plug, g, kWideButtonId, "wide", 2, 225, 340, -1, "CONTAINER", toggle,
                                     false),
      At(225, 340, 120, 24), true);
  // The target is the gallery's own size, so using the button does not ask for different
  // dimensions.
  add("CreateGUIResizeButton",
      helper.CreateGUIResizeButton(plug, g, kWideButtonId, "wide", 2, 355, 340, 16, kGalleryWidth,
                                   kGalleryHeight, "RESIZE"),
      At(355, 340, 120, 24), true);
  // The last argument chooses the rollover kind, which gets the wide image with room for its
  // label; the plain selector below uses the 60 pixel button.
  add("CreateFileSelector rollover",
      helper.CreateFileSelector(plug, g, kWideButtonId, "wide", 2, 485, 340, -1, kFileOpen, "FILE...", "/tmp",
                                "wav", true),
      At(485, 340, 120, 24), true);
  add("CreateFileSelector plain",
      helper.CreateFileSelector(plug, g, kButtonId, "button", 2, 615, 340, -1, kFileSave, "SAVE", nullptr,
                                "txt", false),
      At(615, 340, 60, 24), true);
  const IColor swatchColor(255, 248, 248, 248);
  const IRECT swatch = At(720, 340, 60, 24);
  // Made by hand, since here it is AddControl itself that is tried out.
  IControl* added = new IPanelControl(plug, &swatch, &swatchColor);
  helper.AddControl(added);
  add("AddControl", added, swatch, true);

  //--- Row 4: titles, labels and texts.
  IBitmap buttonBitmap = g->LoadIBitmap(kButtonId, "button", 2);
  IBitmap radioBitmap = g->LoadIBitmap(kRadioId, "radio", 2);
  const IColor white(255, 240, 240, 255), amber(255, 240, 190, 90);
  IText plain(12, &white, "Tahoma");
  IText captionStyle(14, &amber, "Tahoma", IText::kStyleBold, IText::kAlignCenter);
  IText labelStyle(15, &amber, "Tahoma", IText::kStyleBold, IText::kAlignFar);
  helper.CreateTitle(plug, g, &knobBitmap, "TITLE", 20, -15.0, 470, 0, 3);
  helper.CreateSideTitle(plug, g, &buttonBitmap, "SIDE", 100, 40.0, 0.0, 440, 0, 0);
  helper.CreateTitleAt(plug, g, 80, "TITLE AT", 250, -15.0, 470, 0, 1);
  helper.CreateText(plug, g, &plain, "CreateText", 370, 445);
  IColor measuredColor = white;
  helper.CreateMeasuredText(plug, g, "Measured Monaco", 420, 445, 12, nullptr, 0, &measuredColor, 0);
  helper.CreateLabelUnder(plug, g, 100, 10, 560, 422, "LABEL UNDER");
  helper.CreateRadioLabel(plug, g, &radioBitmap, &labelStyle, "RADIO LABEL", 640, 460, 2);

  // Captions standing alone, under the text fields their creators place (fields from y 414: at 500).
  const int cy = 414;
  // Filled in by CreateTextFields and then read by every caption below, so that call has to stay
  // first.
  IBitmap field;
  helper.CreateTextFields(plug, g, kFieldId, kFieldFn, 20, cy, &knobBitmap, 0, false, &field);
  helper.CreateValueCaption(plug, nullptr, &knobBitmap, 20, cy, 0, true, nullptr, &field);
  // The remaining fields are placed singly, each followed by a caption at the same x and y. The
  // columns are 110 apart again and use parameters 1 to 4.
  helper.CreateTextField(plug, g, kFieldId, kFieldFn, 130, cy, &knobBitmap, kKnobFrames, nullptr);
  IText* optionalStyle = nullptr;
  helper.CreateOptionalValueCaption(plug, nullptr, &knobBitmap, 130, cy, 1, true, &optionalStyle, &field);
  // The creator can hand a text back through this pointer, and it is freed here. If none was set
  // the pointer is still null and delete does nothing.
  delete optionalStyle;
  helper.CreateTextField(plug, g, kFieldId, kFieldFn, 240, cy, &knobBitmap, kKnobFrames, nullptr);
  helper.CreateCaption(plug, nullptr, &knobBitmap, &captionStyle, 240, cy, 2, &field);
  helper.CreateTextField(plug, g, kFieldId, kFieldFn, 350, cy, &knobBitmap, kKnobFrames, nullptr);
  helper.CreateEditableCaption(plug, nullptr, &knobBitmap, &captionStyle, 350, cy, 3, &field);
  helper.CreateTextField(plug, g, kFieldId, kFieldFn, 460, cy, &knobBitmap, kKnobFrames, nullptr);
  helper.CreateEditableValueCaption(plug, nullptr, &knobBitmap, 460, cy, 4, true, nullptr, &field);

  //--- The corners and the plug-in's own decorations.
  add("CreateBitmap", helper.CreateBitmap(plug, g, 720, 432, kHelpId, kHelpFn, 0, 0, nullptr),
      At(720, 432, 20, 20), true);
  // Flush with the top right corner: the image is 30 pixels wide, so it starts 30 before the right
  // edge.
  add("CreateCornerBitmap", helper.CreateCornerBitmap(plug, g, kCornerId, "corner", 0),
      At(kGalleryWidth - 30, 0, 30, 30), true);
  helper.CreateShadows(plug, g, 101, "resources/img/shadows.png");
  // The 32 pixel logo touches the right edge and leaves one row free at the bottom.
  add("CreateLogoAnimation", helper.CreateLogoAnimation(plug, g, kLogoId, kLogoFn, 1),
      At(kGalleryWidth - 32, kGalleryHeight - 1 - 32, 32, 32), true);
  // 5 pixels in from the left, with 13 rows free below.
  add("CreatePlugNameBitmap", helper.CreatePlugNameBitmap(plug, g, kNameId, kNameFn, 1),
      At(5, kGalleryHeight - 13 - 20, 132, 20), true);
  // Its right edge lies 44 pixels from the gallery's, which leaves 12 pixels to the logo, and 4
  // rows stay free below.
  add("CreateHelpButton",
      helper.CreateHelpButton(plug, g, kHelpId, kHelpFn, 109, "manual/CV-Murrel_manual-EN.pdf", 1),
      At(kGalleryWidth - 44 - 20, kGalleryHeight - 4 - 20, 20, 20), true);
  helper.CreateVersionText(plug, g, "5.0.4", 1);

  // The centred and overlay bitmaps stay out of the factory's attached lists: on top here.
  helper.AddExtraControl(dot);
  helper.AddExtraControl(overlay);
  // Comes after the last creator and both extra controls, so that the helper holds its full set
  // when it passes them on.
  helper.AttachControls(g);
  // The entries hold plain pointers, usable only as long as the controls themselves exist.
  return entries;
}
