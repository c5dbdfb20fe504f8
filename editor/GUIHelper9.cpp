/*
 * Builds the controls of a plug-in editor from images and positions, keeps them in lists, and
 * hands four of those lists to the editor's IGraphics. A knob goes from a CreateKnob method to its
 * Layout method, which turns the knob's y into a KnobLayout, and on to PlaceKnobParts, which adds
 * title, text fields and value caption. Creators run first and AttachControls afterwards;
 * mNAttached then tells how many controls the editor owns, and DeleteUnattached frees the others.
 * The last methods serve an open editor: they show or reset parameter values, ask for a file and
 * switch between GUI sizes.
 */
#include "editor/GUIHelper9.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "editor/GUITextColor.h"
#include "editor/IBitmapControlAnim.h"
#include "editor/IBitmapControlExt.h"
#include "editor/IButtonControls.h"
#include "editor/IHelpButtonControl.h"
#include "editor/IRadioButtonsControlExt.h"
#include "editor/IRolloverControls.h"
#include "editor/IToggleControls.h"
#include "editor/VuMeterControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugBase.h"
#include "signal/FileUtils.h"

namespace {

constexpr const char* kFont = "Tahoma";
// The logo image is cut into this many frames, so a replacement image needs the same number.
constexpr int kLogoFrames = 31;
constexpr double kLogoFrequency = 0.5;
// MakeKnob multiplies this by the caller's sensitivity: a sensitivity of 0.5 gives a gearing of 2.
constexpr double kKnobGearing = 4.0;
// Negative is upwards: a title of the default size ends 15 pixels above the y it is given.
// TitleSizeOfKind scales the distance for the other sizes.
constexpr double kKnobTitleOffset = -15.0;
// A second text field lies this far under the first. The title-below layouts also use it to move
// the first field and the caption up.
constexpr int kSecondTextFieldDy = 20;
// The title-below layouts put the title's y this far under the knob's.
constexpr int kTitleBelowDy = 40;
// The caption and under-label rectangles are exactly this high, but write it out as plain offsets
// (14 to 28 and 3 to 17), so those must change with it.
constexpr int kCaptionSize = 14;
constexpr int kRadioLabelSize = 15;
// Radio labels start (or end) this far from their buttons.
constexpr int kRadioLabelDx = 6;
// Labels under a control keep this gap.
constexpr int kLabelGap = 3;
constexpr int kButtonLabelDx = 3;
constexpr int kMeterLabelSize = 20;
// Pixels reckoned for one character of a meter label, whose width comes from its length.
constexpr int kMeterLabelCharWidth = 14;
constexpr int kVersionSize = 12;
// Longest version text, counting its leading v but not the closing null; the rest is cut off.
constexpr int kMaxVersionLen = 255;

// A title's font size, and the factor that scales its distance from the control. The factor is the
// font size over 20, so smaller titles sit closer: an offset of -15 becomes -9.75 at size 13 and
// -18 at size 24.
struct TitleSize {
  int mFontSize;
  double mOffsetFactor;
};

// Kind 0 and unknown numbers share the default, so a wrong kind gives a title of size 20 and no
// error.
TitleSize TitleSizeOfKind(int kind) {
  switch (kind) {
    case 1:
      return {13, 0.65};
    case 2:
      return {11, 0.55};
    case 3:
      return {24, 1.2};
    default:
      return {20, 1.0};
  }
}

// The new knob is in no list yet. PlaceKnobParts records it as its first step, so nothing that can
// throw belongs between the two, or the knob would be lost.
IKnobMultiControl* MakeKnob(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                            double sensitivity, IKnobControl::EDirection direction) {
  return new IKnobMultiControl(plug, x, y, paramIdx, bitmap, direction, kKnobGearing * sensitivity);
}

// The label heights of the buttons: 1.5 whole bitmaps or 1.5 frames under the button's top, plus 3.
int WholeBitmapLabelY(const IBitmap& bitmap, int y) { return static_cast<int>(1.5 * bitmap.H + y + 3.0); }
// For strips whose states are stacked in one bitmap. With H 40, two states and y 100 this gives
// 100 + 30 + 3 = 133, where WholeBitmapLabelY gives 163. nStates must not be 0.
int FrameLabelY(const IBitmap& bitmap, int y, int nStates) {
  return static_cast<int>(y + 1.5 * bitmap.H / nStates + 3.0);
}

// Records control in list; when the list cannot grow, the control is deleted
// and std::bad_alloc thrown, so that no editor is built a control short.
template <class T>
T* Recorded(WDL_PtrList<IControl>* list, T* control) {
  // Add answers null when the list could not grow.
  if (list->Add(control)) return control;
  delete control;
  throw std::bad_alloc();
}

}  // namespace

// Colours are given alpha first, so all of these are opaque. They are members because text styles
// and rollover controls take them by pointer.
GUIHelper9::GUIHelper9()
    : mTitleColor(255, 110, 110, 110),
      mRadioLabelColor(255, 100, 100, 161),
      mVersionColor(255, 110, 110, 110),
      mHighlightColor(255, 248, 248, 248),
      mDarkColor(255, 42, 42, 42) {}

// The lists hold bare pointers and do not delete what they point to. Controls that the editor has
// not taken must go through DeleteUnattached before this runs.
GUIHelper9::~GUIHelper9() = default;

// Attaches list by list, in the order of AttachedLists. If it throws, mNAttached is left at the
// number of controls the editor owns, which is what DeleteUnattached needs to free the others. It
// keeps no note of an earlier run, so a second call on the same lists would attach their controls
// again.
void GUIHelper9::AttachControls(IGraphics* pGraphics) {
  for (WDL_PtrList<IControl>* list : AttachedLists()) {
    for (int i = 0; i < list->GetSize(); ++i) {
      // The editor owns a control once its list holds it, even when indexing it then throws.
      ++mNAttached;
      // A negative index means that the editor did not take the control. The count steps back
      // before the throw, so that DeleteUnattached still frees this one.
      if (pGraphics->AttachControl(list->Get(i)) < 0) {
        --mNAttached;
        throw std::bad_alloc();
      }
    }
  }
}

// Goes by position alone: the first mNAttached controls, in the order AttachControls used, belong
// to the editor and are skipped. With 5 attached and lists of 3, 4, 2 and 0, it skips the first
// list and two of the second, then deletes the other four. A control added to an earlier list
// after attaching would shift this count and get the wrong one deleted.
void GUIHelper9::DeleteUnattached() {
  int attached = mNAttached;
  for (WDL_PtrList<IControl>* list : AttachedLists()) {
    for (int i = 0; i < list->GetSize(); ++i) {
      if (attached > 0) {
        --attached;
      } else {
        delete list->Get(i);
      }
    }
    // Empty forgets the pointers without deleting, so the attached controls live on with the
    // editor.
    list->Empty();
  }
  // With the lists empty, a count left over would shield new controls from the next deletion.
  mNAttached = 0;
}

// The one place that sets the order for both attaching and deleting; the two must agree, since the
// count of attached controls is only meaningful in this order. Texts come after bitmaps and
// widgets, extra controls last. A control in a list not named here is neither attached nor deleted
// by those two methods.
std::array<WDL_PtrList<IControl>*, 4> GUIHelper9::AttachedLists() {
  return {&mBitmapControls, &mWidgetControls, &mTextControls, &mExtraControls};
}

// The pattern of the CreateKnob family: load the strip with its frame count, make the knob, let
// the matching Layout method place the parts around it. The layout needs the bitmap for the knob's
// width and frame height. The returned knob is already recorded, so the caller must not delete it.
// The caption of this variant can be typed into.
IKnobMultiControl* GUIHelper9::CreateKnobEditable(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                  const char* bmpFn, int nFrames, double sensitivity, int x,
                                                  int y, int paramIdx, const char* title, int shadowId,
                                                  const char* shadowFn, int diffuseId, const char* diffuseFn,
                                                  int textFieldId, const char* textFieldFn, int titleSize,
                                                  int reserved, bool captionFlag, ICaptionControl** caption,
                                                  int captionOffset, bool secondTextField) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, IKnobControl::kVertical);
  LayoutKnobEditable(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn, diffuseId,
                     diffuseFn, textFieldId, textFieldFn, titleSize, reserved, captionFlag, caption,
                     captionOffset, secondTextField);
  return knob;
}

// Same steps and positions as CreateKnobEditable, but the caption only shows the value: its kind
// is kValue, for which the prompt is disabled.
IKnobMultiControl* GUIHelper9::CreateKnob(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                          int nFrames, double sensitivity, int x, int y, int paramIdx,
                                          const char* title, int shadowId, const char* shadowFn,
                                          int diffuseId, const char* diffuseFn, int textFieldId,
                                          const char* textFieldFn, int titleSize, int reserved,
                                          bool captionFlag, ICaptionControl** caption, int captionOffset,
                                          bool secondTextField) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, IKnobControl::kVertical);
  LayoutKnob(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn, diffuseId,
             diffuseFn, textFieldId, textFieldFn, titleSize, reserved, captionFlag, caption, captionOffset,
             secondTextField);
  return knob;
}

// Uses LayoutKnob with two choices fixed: title kind 0, the default size, and no second text
// field.
IKnobMultiControl* GUIHelper9::CreateKnobPlain(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                               const char* bmpFn, int nFrames, double sensitivity, int x,
                                               int y, int paramIdx, const char* title, int shadowId,
                                               const char* shadowFn, int diffuseId, const char* diffuseFn,
                                               int textFieldId, const char* textFieldFn, int reserved,
                                               bool captionFlag, ICaptionControl** caption,
                                               int captionOffset) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, IKnobControl::kVertical);
  LayoutKnob(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn, diffuseId,
             diffuseFn, textFieldId, textFieldFn, 0, reserved, captionFlag, caption, captionOffset, false);
  return knob;
}

// For a title under the knob. titleOffset moves the title alone; the caption's place is fixed by
// the layout, so there is no offset for it.
IKnobMultiControl* GUIHelper9::CreateKnobTitleBelow(
    IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn, int nFrames, double sensitivity,
    int x, int y, int paramIdx, const char* title, int shadowId, const char* shadowFn, int diffuseId,
    const char* diffuseFn, int textFieldId, const char* textFieldFn, int reserved, bool captionFlag,
    ICaptionControl** caption, int titleOffset, bool secondTextField) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, IKnobControl::kVertical);
  LayoutKnobTitleBelow(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn,
                       diffuseId, diffuseFn, textFieldId, textFieldFn, reserved, captionFlag, caption,
                       titleOffset, secondTextField);
  return knob;
}

// CreateKnobTitleBelow with a caption that can be typed into; the positions are the same.
IKnobMultiControl* GUIHelper9::CreateKnobTitleBelowEditable(
    IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn, int nFrames, double sensitivity,
    int x, int y, int paramIdx, const char* title, int shadowId, const char* shadowFn, int diffuseId,
    const char* diffuseFn, int textFieldId, const char* textFieldFn, int reserved, bool captionFlag,
    ICaptionControl** caption, int titleOffset, bool secondTextField) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, IKnobControl::kVertical);
  LayoutKnobTitleBelowEditable(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn,
                               diffuseId, diffuseFn, textFieldId, textFieldFn, reserved, captionFlag, caption,
                               titleOffset, secondTextField);
  return knob;
}

// The one creator of this family that lets the caller choose the drag direction and shift the
// title apart from the caption.
IKnobMultiControl* GUIHelper9::CreateKnobDirectional(
    IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn, int nFrames, double sensitivity,
    int x, int y, int paramIdx, const char* title, int shadowId, const char* shadowFn, int diffuseId,
    const char* diffuseFn, int textFieldId, const char* textFieldFn, int titleSize, int titleOffset,
    int reserved, bool captionFlag, ICaptionControl** caption, int captionOffset, bool secondTextField,
    int direction) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  // Any value other than 1 means vertical, so a wrong number still gives a working knob.
  const IKnobControl::EDirection dir = direction == 1 ? IKnobControl::kHorizontal : IKnobControl::kVertical;
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, dir);
  LayoutKnobDirectional(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn,
                        diffuseId, diffuseFn, textFieldId, textFieldFn, titleSize, titleOffset, reserved,
                        captionFlag, caption, captionOffset, secondTextField, direction);
  return knob;
}

// The one variant in which captionFlag decides whether there is a caption: when it is false,
// *caption is set to null, so the caller must test it.
IKnobMultiControl* GUIHelper9::CreateKnobOptionalCaption(
    IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn, int nFrames, double sensitivity,
    int x, int y, int paramIdx, const char* title, int shadowId, const char* shadowFn, int diffuseId,
    const char* diffuseFn, int textFieldId, const char* textFieldFn, int titleSize, int reserved,
    bool captionFlag, ICaptionControl** caption, int captionOffset, bool secondTextField) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = MakeKnob(plug, x, y, paramIdx, &knobBitmap, sensitivity, IKnobControl::kVertical);
  LayoutKnobOptionalCaption(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn,
                            diffuseId, diffuseFn, textFieldId, textFieldFn, titleSize, reserved, captionFlag,
                            caption, captionOffset, secondTextField);
  return knob;
}

// The Layout methods differ only in the KnobLayout they fill in; PlaceKnobParts does the work.
// Shadow, diffuse and reserved arguments have no name here because they are not read. With y 100
// and a captionOffset of 5, title and first field are given 100, the second field 120 and the
// caption 105. These are starting values: the makers of the parts add the knob's height and their
// own gaps.
void GUIHelper9::LayoutKnobEditable(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                    IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                                    int, const char*, int, const char*, int textFieldId,
                                    const char* textFieldFn, int titleSize, int, bool captionFlag,
                                    ICaptionControl** caption, int captionOffset, bool secondTextField) {
  const KnobLayout layout = {
      y, titleSize, y, secondTextField, y + kSecondTextFieldDy, ECaptionKind::kEditable, y + captionOffset};
  PlaceKnobParts(plug, pGraphics, knobBitmap, knob, x, paramIdx, title, textFieldId, textFieldFn, captionFlag,
                 caption, layout);
}

// Same numbers as LayoutKnobEditable; only the caption kind differs.
void GUIHelper9::LayoutKnob(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                            IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title, int,
                            const char*, int, const char*, int textFieldId, const char* textFieldFn,
                            int titleSize, int, bool captionFlag, ICaptionControl** caption,
                            int captionOffset, bool secondTextField) {
  const KnobLayout layout = {
      y, titleSize, y, secondTextField, y + kSecondTextFieldDy, ECaptionKind::kValue, y + captionOffset};
  PlaceKnobParts(plug, pGraphics, knobBitmap, knob, x, paramIdx, title, textFieldId, textFieldFn, captionFlag,
                 caption, layout);
}

// Moves title and fields against LayoutKnob. With y 100 and a titleOffset of 5 the title is given
// 145, the first field and the caption 80, and the second field 100, which is where the other
// layouts put the first. The title has the default size, and titleOffset leaves the fields and the
// caption where they are.
void GUIHelper9::LayoutKnobTitleBelow(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                      IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                                      int, const char*, int, const char*, int textFieldId,
                                      const char* textFieldFn, int, bool captionFlag,
                                      ICaptionControl** caption, int titleOffset, bool secondTextField) {
  const KnobLayout layout = {
      y + titleOffset + kTitleBelowDy, 0, y - kSecondTextFieldDy, secondTextField, y, ECaptionKind::kValue,
      y - kSecondTextFieldDy};
  PlaceKnobParts(plug, pGraphics, knobBitmap, knob, x, paramIdx, title, textFieldId, textFieldFn, captionFlag,
                 caption, layout);
}

// Must keep the same numbers as LayoutKnobTitleBelow if the two are to look alike; only the
// caption kind differs.
void GUIHelper9::LayoutKnobTitleBelowEditable(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                              IKnobMultiControl* knob, int x, int y, int paramIdx,
                                              const char* title, int, const char*, int, const char*,
                                              int textFieldId, const char* textFieldFn, int, bool captionFlag,
                                              ICaptionControl** caption, int titleOffset,
                                              bool secondTextField) {
  const KnobLayout layout = {
      y + titleOffset + kTitleBelowDy, 0, y - kSecondTextFieldDy, secondTextField, y, ECaptionKind::kEditable,
      y - kSecondTextFieldDy};
  PlaceKnobParts(plug, pGraphics, knobBitmap, knob, x, paramIdx, title, textFieldId, textFieldFn, captionFlag,
                 caption, layout);
}

// titleOffset moves the title alone and captionOffset the caption alone. The last argument, the
// direction, is not read: CreateKnobDirectional has already given it to the knob.
void GUIHelper9::LayoutKnobDirectional(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                       IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                                       int, const char*, int, const char*, int textFieldId,
                                       const char* textFieldFn, int titleSize, int titleOffset, int,
                                       bool captionFlag, ICaptionControl** caption, int captionOffset,
                                       bool secondTextField, int) {
  const KnobLayout layout = {
      y + titleOffset,         titleSize,        y, secondTextField, y + kSecondTextFieldDy,
      ECaptionKind::kEditable, y + captionOffset};
  PlaceKnobParts(plug, pGraphics, knobBitmap, knob, x, paramIdx, title, textFieldId, textFieldFn, captionFlag,
                 caption, layout);
}

// Same numbers as LayoutKnobEditable, but kOptional makes MakeValueCaption heed captionFlag.
void GUIHelper9::LayoutKnobOptionalCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                           IKnobMultiControl* knob, int x, int y, int paramIdx,
                                           const char* title, int, const char*, int, const char*,
                                           int textFieldId, const char* textFieldFn, int titleSize, int,
                                           bool captionFlag, ICaptionControl** caption, int captionOffset,
                                           bool secondTextField) {
  const KnobLayout layout = {
      y, titleSize, y, secondTextField, y + kSecondTextFieldDy, ECaptionKind::kOptional, y + captionOffset};
  PlaceKnobParts(plug, pGraphics, knobBitmap, knob, x, paramIdx, title, textFieldId, textFieldFn, captionFlag,
                 caption, layout);
}

// Places what belongs to one knob. The text field comes before the caption, because the caption
// takes its width and centring from the field's bitmap. The layout's y values are passed on as
// they are; each maker turns its own into a rectangle.
void GUIHelper9::PlaceKnobParts(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                IKnobMultiControl* knob, int x, int paramIdx, const char* title,
                                int textFieldId, const char* textFieldFn, bool captionFlag,
                                ICaptionControl** caption, const KnobLayout& layout) {
  // First of all, so that if a later step throws, the knob is already in a list and
  // DeleteUnattached can free it.
  Recorded(&mWidgetControls, knob);
  CreateTitle(plug, pGraphics, knobBitmap, title, x, kKnobTitleOffset, layout.mTitleY, IText::kAlignCenter,
              layout.mTitleSize);
  // Zero size until a field is loaded. Without a field the caption's rectangle has no width and
  // stands at the middle of the knob.
  IBitmap textField(nullptr, 0, 0, 1, false);
  // A negative id or a null file name means a knob without a text field, and then without a second
  // one too.
  if (textFieldId >= 0 && textFieldFn) {
    CreateTextField(plug, pGraphics, textFieldId, textFieldFn, x, layout.mFieldY, knobBitmap, knobBitmap->N,
                    &textField);
    // The second field passes no out-bitmap; the caption goes by the first.
    if (layout.mSecondField) {
      CreateTextField(plug, pGraphics, textFieldId, textFieldFn, x, layout.mSecondFieldY, knobBitmap,
                      knobBitmap->N, nullptr);
    }
  }
  // No style out-pointer: only the optional caption heeds the flag.
  ICaptionControl* made = MakeValueCaption(plug, knobBitmap, x, layout.mCaptionY, paramIdx, captionFlag,
                                           nullptr, &textField, layout.mCaption);
  // May store null, when the optional caption was not wanted.
  if (caption) *caption = made;
}

// Makes a text that ends offset pixels from y, a negative offset being above it, and is as wide as
// the text measures. ref gives only the width to align against, so its frame count does not matter
// here. Radio buttons, toggles and button labels use this too.
ITextControl* GUIHelper9::CreateTitle(IPlugBase* plug, IGraphics* pGraphics, IBitmap* ref, const char* title,
                                      int x, double offset, int y, int align, int titleSize) {
  const TitleSize size = TitleSizeOfKind(titleSize);
  const double scaledOffset = offset * size.mOffsetFactor;
  IText style(size.mFontSize, &mTitleColor, kFont, IText::kStyleBold, static_cast<IText::EAlign>(align));
  const double bottom = y + scaledOffset;
  // Both edges are cut to whole pixels. At y 100 with offset -15, kind 1 gives a bottom of 90.25,
  // so the rows run from 77 to 90; kind 0 gives 65 to 85.
  const int top = static_cast<int>(bottom - size.mFontSize), bottomRow = static_cast<int>(bottom);
  ITextControl* control = Recorded(&mTextControls, new ITextControl(plug, nullptr, &style, title));
  // The text's width is known only after measuring, so the rectangle is worked out in the
  // callback. Near starts at x, far ends at the right edge of ref, centre shares the middle: x
  // 100, a ref 60 wide and a text 40 wide give 110 to 150. A text wider than ref reaches past it
  // on both sides when centred.
  control->FitToText(pGraphics, [x, align, refW = ref->W, top, bottomRow](int w) {
    int d = 0;
    if (align == IText::kAlignFar) d = refW - w;
    if (align == IText::kAlignCenter) d = refW / 2 - w / 2;
    return IRECT(x + d, top, x + d + w, bottomRow);
  });
  // Lets clicks through to whatever lies under the title.
  control->SetIgnoreMouse(true);
  return control;
}

// Puts a one-frame image centred under a knob. knobFrames must not be 0. The result is bound to no
// parameter and takes no clicks; the value shown on it is a caption made separately.
IBitmapControl* GUIHelper9::CreateTextField(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                            const char* bmpFn, int x, int y, IBitmap* knobBitmap,
                                            int knobFrames, IBitmap* outBitmap) {
  IBitmap field = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  const int fieldX = x + knobBitmap->W / 2 - field.W / 2;
  const int frameHeight = knobBitmap->H / knobFrames;
  // Rounds an odd frame height down to even. A knob frame of 61 counts as 60, so with y 100 and a
  // field 18 high the field's top is 100 + 18 + 60 - 1 = 177.
  const int evenFrameHeight = (frameHeight / 2) * 2;
  const int fieldY = y + field.H + evenFrameHeight - 1;
  IBitmapControl* control = new IBitmapControl(plug, fieldX, fieldY, -1, &field);
  control->SetIgnoreMouse(true);
  Recorded(&mBitmapControls, control);
  // The caller gets the bitmap to fit a caption into the field.
  if (outBitmap) *outBitmap = field;
  return control;
}

// Answers the first field only; the second, 20 pixels lower, is reached through the list alone.
// When there is no image it answers null and leaves outBitmap as it was, so a caller should have
// set that to something usable. The frame count comes from the bitmap, not from the unnamed
// argument.
IBitmapControl* GUIHelper9::CreateTextFields(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                             const char* bmpFn, int x, int y, IBitmap* knobBitmap, int,
                                             bool secondField, IBitmap* outBitmap) {
  if (bmpId < 0 || !bmpFn) return nullptr;
  IBitmapControl* first =
      CreateTextField(plug, pGraphics, bmpId, bmpFn, x, y, knobBitmap, knobBitmap->N, outBitmap);
  if (secondField) {
    CreateTextField(plug, pGraphics, bmpId, bmpFn, x, y + kSecondTextFieldDy, knobBitmap, knobBitmap->N,
                    nullptr);
  }
  return first;
}

// The three value-caption creators share MakeValueCaption and differ in the kind they pass. For
// this kind a false flag drops the caption only if outText is given as well.
ICaptionControl* GUIHelper9::CreateEditableValueCaption(IPlugBase* plug, IGraphics*, IBitmap* knobBitmap,
                                                        int x, int y, int paramIdx, bool flag,
                                                        IText** outText, IBitmap* textFieldBitmap) {
  return MakeValueCaption(plug, knobBitmap, x, y, paramIdx, flag, outText, textFieldBitmap,
                          ECaptionKind::kEditable);
}

ICaptionControl* GUIHelper9::CreateValueCaption(IPlugBase* plug, IGraphics*, IBitmap* knobBitmap, int x,
                                                int y, int paramIdx, bool flag, IText** outText,
                                                IBitmap* textFieldBitmap) {
  return MakeValueCaption(plug, knobBitmap, x, y, paramIdx, flag, outText, textFieldBitmap,
                          ECaptionKind::kValue);
}

// Here a false flag is enough to get null back, with or without outText.
ICaptionControl* GUIHelper9::CreateOptionalValueCaption(IPlugBase* plug, IGraphics*, IBitmap* knobBitmap,
                                                        int x, int y, int paramIdx, bool flag,
                                                        IText** outText, IBitmap* textFieldBitmap) {
  return MakeValueCaption(plug, knobBitmap, x, y, paramIdx, flag, outText, textFieldBitmap,
                          ECaptionKind::kOptional);
}

// For a caller with a text style of its own, such as the one a value-caption creator hands out
// through outText. textFieldBitmap must not be null, since its width sets the caption's.
ICaptionControl* GUIHelper9::CreateCaption(IPlugBase* plug, IGraphics*, IBitmap* knobBitmap, IText* style,
                                           int x, int y, int paramIdx, IBitmap* textFieldBitmap) {
  return MakeCaption(plug, knobBitmap, style, x, y, paramIdx, textFieldBitmap, false);
}

ICaptionControl* GUIHelper9::CreateEditableCaption(IPlugBase* plug, IGraphics*, IBitmap* knobBitmap,
                                                   IText* style, int x, int y, int paramIdx,
                                                   IBitmap* textFieldBitmap) {
  return MakeCaption(plug, knobBitmap, style, x, y, paramIdx, textFieldBitmap, true);
}

// Builds the common caption style, then decides whether a caption is made at all. A true flag
// makes one for any kind. A false flag gives null for kOptional, and for the other kinds only when
// outText is given; with outText null, as PlaceKnobParts calls it, kValue and kEditable captions
// appear whatever the flag says.
ICaptionControl* GUIHelper9::MakeValueCaption(IPlugBase* plug, IBitmap* knobBitmap, int x, int y,
                                              int paramIdx, bool flag, IText** outText,
                                              IBitmap* textFieldBitmap, ECaptionKind kind) {
  // The plain value caption keeps the kit's text-entry colours; the typing ones enter light on black.
  const IColor entryBackground(255, 0, 0, 0);
  const bool typing = kind != ECaptionKind::kValue;
  IText style(kCaptionSize, &GUI_TEXT_COLOR, kFont, IText::kStyleBold, IText::kAlignCenter, 0,
              IText::kQualityDefault, typing ? &entryBackground : nullptr,
              typing ? &GUI_TEXT_COLOR : nullptr);
  // Comes before the flag is tested, so the caller gets the style even when no caption is made. It
  // is a new object on the heap, which the caller receives along with the duty to delete it.
  if (outText) *outText = new IText(style);
  if (!flag && (outText || kind == ECaptionKind::kOptional)) return nullptr;
  return MakeCaption(plug, knobBitmap, &style, x, y, paramIdx, textFieldBitmap, typing);
}

// Puts the caption 14 to 28 pixels under the knob's frame, centred on the knob and as wide as the
// text field. With x 50, y 100, a knob 61 wide with frames 61 high and a field 60 wide, the
// rectangle runs from 50 to 110 across and from 175 to 189 down.
ICaptionControl* GUIHelper9::MakeCaption(IPlugBase* plug, IBitmap* knobBitmap, const IText* style, int x,
                                         int y, int paramIdx, IBitmap* textFieldBitmap, bool promptOffered) {
  const int frameHeight = knobBitmap->FrameHeight();
  const int left = x + knobBitmap->W / 2 - textFieldBitmap->W / 2;
  const IRECT rect(left, y + frameHeight + 14, left + textFieldBitmap->W, y + frameHeight + 28);
  ICaptionControl* caption = new ICaptionControl(plug, &rect, paramIdx, style, true);
  // The call takes the opposite sense: promptOffered true leaves typing enabled.
  caption->DisablePrompt(!promptOffered);
  Recorded(&mTextControls, caption);
  return caption;
}

// For any control whose size the caller knows. A control of 40 by 20 at (10, 50) gets a label
// rectangle from (10, 73) to (50, 87), 3 pixels under it and as high as the font size.
ITextControl* GUIHelper9::CreateLabelUnder(IPlugBase* plug, IGraphics*, int width, int height, int x, int y,
                                           const char* text) {
  IText style(kCaptionSize, &GUI_TEXT_COLOR, kFont, IText::kStyleBold, IText::kAlignCenter);
  const IRECT rect(x, y + height + 3, x + width, y + height + 17);
  ITextControl* label = new ITextControl(plug, &rect, &style, text);
  mTextControls.Add(label);
  return label;
}

// y is the label's top, unlike a title's, and the style's font size is its height. Far alignment
// ends the label at x plus the width of ref; near and centre both start it at x.
ITextControl* GUIHelper9::CreateRadioLabel(IPlugBase* plug, IGraphics* pGraphics, IBitmap* ref, IText* style,
                                           const char* text, int x, int y, int align) {
  ITextControl* label = new ITextControl(plug, nullptr, style, text);
  label->FitToText(pGraphics, [x, y, align, refW = ref->W, height = style->mSize](int w) {
    const int d = align == IText::kAlignFar ? refW - w : 0;
    return IRECT(x + d, y, x + d + w, y + height);
  });
  mTextControls.Add(label);
  return label;
}

// Puts a title to the right of a control, level with the middle of its frame. width is scaled by
// the title size like an offset, and may be 0.
ITextControl* GUIHelper9::CreateSideTitle(IPlugBase* plug, IGraphics*, IBitmap* ref, const char* text, int x,
                                          double width, double verticalShift, int y, int align,
                                          int titleSize) {
  const TitleSize size = TitleSizeOfKind(titleSize);
  const double scaledWidth = width * size.mOffsetFactor;
  IText style(size.mFontSize, &mTitleColor, kFont, IText::kStyleBold, static_cast<IText::EAlign>(align));
  const int halfSize = size.mFontSize / 2;
  // Half of one frame, not of the whole strip. A strip 80 high with two frames gives 20, so a
  // title of size 20 at y 100 and no shift runs from 110 to 130.
  const int halfFrame = (ref->H / 2) / ref->N;
  const IRECT rect(x + ref->W, static_cast<int>((y - halfSize + halfFrame) + verticalShift),
                   static_cast<int>(x + ref->W + scaledWidth),
                   static_cast<int>((y + halfSize + halfFrame) + verticalShift));
  ITextControl* control = new ITextControl(plug, &rect, &style, text);
  control->SetIgnoreMouse(true);
  mTextControls.Add(control);
  return control;
}

// The rectangle is only an anchor: 12 pixels wide around x and with no height. The style's
// alignment therefore decides on which side of x the text falls.
ITextControl* GUIHelper9::CreateText(IPlugBase* plug, IGraphics*, IText* style, const char* text, int x,
                                     int y) {
  const IRECT rect(x - 6, y, x + 6, y);
  ITextControl* control = new ITextControl(plug, &rect, style, text);
  mTextControls.Add(control);
  return control;
}

// Measures the text and gives it a rectangle of just that width, size pixels high, starting at x
// whatever align says.
ITextControl* GUIHelper9::CreateMeasuredText(IPlugBase* plug, IGraphics* pGraphics, const char* text, int x,
                                             int y, int size, const char* font, int style,
                                             const IColor* color, int align) {
  // The style's own defaults stand in for a null font and colour ("Monaco", opaque black).
  IText textStyle(size, color, font, static_cast<IText::EStyle>(style), static_cast<IText::EAlign>(align));
  ITextControl* control = new ITextControl(plug, nullptr, &textStyle, text);
  control->FitToText(pGraphics, [x, y, size](int w) { return IRECT(x, y, x + w, y + size); });
  mTextControls.Add(control);
  return control;
}

// Like CreateTitle, but the caller gives the width, so nothing is measured and no reference bitmap
// is needed. With y 100, offset -15 and kind 1 the rows run from 77 to 90.
ITextControl* GUIHelper9::CreateTitleAt(IPlugBase* plug, IGraphics*, int width, const char* text, int x,
                                        double offset, int y, int align, int titleSize) {
  // Only the small kind is known here; every other kind is the large title.
  const TitleSize size = TitleSizeOfKind(titleSize == 1 ? 1 : 0);
  const double bottom = y + offset * size.mOffsetFactor;
  IText style(size.mFontSize, &mTitleColor, kFont, IText::kStyleBold, static_cast<IText::EAlign>(align));
  const IRECT rect(x, static_cast<int>(bottom - size.mFontSize), x + width, static_cast<int>(bottom));
  ITextControl* control = new ITextControl(plug, &rect, &style, text);
  control->SetIgnoreMouse(true);
  mTextControls.Add(control);
  return control;
}

// Position 1 is the bottom centre, 2 the bottom left and 3 the bottom right; other numbers give
// the top left corner. The text is anchored on a rectangle 12 pixels wide with no height, 15
// pixels above the lower edge for the bottom places.
void GUIHelper9::CreateVersionText(IPlugBase* plug, IGraphics* pGraphics, const char* version, int position) {
  char text[kMaxVersionLen + 1];
  // A null version gives a bare v, and snprintf cuts a long one to fit the buffer, always with a
  // closing null.
  std::snprintf(text, sizeof(text), "v%s", version ? version : "");
  const int bottom = pGraphics->Height() - 15;
  int x = 0, y = 0;
  IText::EAlign align = IText::kAlignNear;
  switch (position) {
    case 1:
      x = pGraphics->Width() / 2;
      y = bottom;
      align = IText::kAlignCenter;
      break;
    case 2:
      y = bottom;
      break;
    case 3:
      // Reckons 6 pixels for each character instead of measuring. In an editor 400 wide, a text of
      // six characters gets x = 400 - 36 + 9 = 373. Near alignment stays, so the text runs to the
      // right from the rectangle's left edge at 367.
      x = pGraphics->Width() - 6 * static_cast<int>(std::strlen(text)) + 9;
      y = bottom;
      break;
    default:
      break;
  }
  IText style(kVersionSize, &mVersionColor, kFont, IText::kStyleNormal, align);
  const IRECT rect(x - 6, y, x + 6, y);
  Recorded(&mTextControls, new ITextControl(plug, &rect, &style, text));
}

// Makes no control, so callers must expect null.
IBitmapControl* GUIHelper9::CreateShadows(IPlugBase*, IGraphics*, int, const char*) { return nullptr; }

// Position 1 is the bottom right corner, one pixel clear of the edge, and 0 the top right; other
// numbers leave the logo at the top left.
IBitmapControlAnim2* GUIHelper9::CreateLogoAnimation(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                     const char* bmpFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, kLogoFrames);
  int x = 0, y = 0;
  if (position == 1) {
    x = pGraphics->Width() - bitmap.W;
    // The height of one frame: the image is a strip of 31, and its whole height would lift the
    // logo far too high.
    y = pGraphics->Height() - 1 - bitmap.FrameHeight();
  } else if (position == 0) {
    x = pGraphics->Width() - bitmap.W;
  }
  IBitmapControlAnim2* logo = new IBitmapControlAnim2(plug, x, y, &bitmap, kLogoFrequency, true, true);
  logo->SetIgnoreMouse(true);
  Recorded(&mBitmapControls, logo);
  return logo;
}

// Position 1 is the bottom left, 13 pixels above the edge, and 0 the top left with a small margin;
// other numbers put the image at (0, 0) with none.
IBitmapControl* GUIHelper9::CreatePlugNameBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                 const char* bmpFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  int x = 0, y = 0;
  if (position == 1) {
    x = 5;
    y = pGraphics->Height() - 13 - bitmap.H;
  } else if (position == 0) {
    x = 5;
    y = 6;
  }
  IBitmapControl* name = new IBitmapControl(plug, x, y, -1, &bitmap);
  name->SetIgnoreMouse(true);
  Recorded(&mBitmapControls, name);
  return name;
}

// Position 1 is the bottom right, 44 pixels in from the side; other numbers leave the button at
// the top left. Unlike the logo and the name it keeps its mouse input, being there to be clicked.
IHelpButtonControl* GUIHelper9::CreateHelpButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                 const char* bmpFn, int, const char* docFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  int x = 0, y = 0;
  if (position == 1) {
    x = pGraphics->Width() - 44 - bitmap.W;
    y = pGraphics->Height() - 4 - bitmap.H;
  }
  WDL_String folder;
  pGraphics->GetResourceDir(&folder);
  char path[IHelpButtonControl::kMaxPathLen];
  // Keeps only the file name of docFn, so a document is looked for directly in the resource
  // folder, whatever path was given. A null docFn counts as an empty name, and a path that does
  // not fit the buffer is cut.
  std::snprintf(path, sizeof(path), "%s/%s", folder.Get(), FileUtils::GetFileName(docFn ? docFn : ""));
  IHelpButtonControl* button = new IHelpButtonControl(plug, x, y, &bitmap, path);
  Recorded(&mBitmapControls, button);
  return button;
}

IBitmapControl* GUIHelper9::CreateBitmap(IPlugBase* plug, IGraphics* pGraphics, int x, int y, int bmpId,
                                         const char* bmpFn, int, int, IBitmap* outBitmap) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  IBitmapControl* control = new IBitmapControl(plug, x, y, -1, &bitmap);
  control->SetIgnoreMouse(true);
  mBitmapControls.Add(control);
  // Gives the caller the image's size, for instance to place other controls by it.
  if (outBitmap) *outBitmap = bitmap;
  return control;
}

// Same corners as CreateLogoAnimation, for an image of a single frame: 1 is the bottom right, 0
// the top right, anything else the top left.
IBitmapControl* GUIHelper9::CreateCornerBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                               const char* bmpFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  int x = 0, y = 0;
  if (position == 1) {
    x = pGraphics->Width() - bitmap.W;
    y = pGraphics->Height() - 1 - bitmap.H;
  } else if (position == 0) {
    x = pGraphics->Width() - bitmap.W;
  }
  IBitmapControl* control = new IBitmapControl(plug, x, y, -1, &bitmap);
  control->SetIgnoreMouse(true);
  mBitmapControls.Add(control);
  return control;
}

// Centres an image on one frame of ref, where ref stands at x, y. Drawn without blending and kept
// in a list of its own.
IBitmapControl* GUIHelper9::CreateCenteredBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                 const char* bmpFn, int x, int y, IBitmap* ref,
                                                 int refFrames) {
  IBitmapControl* control =
      MakeCenteredBitmap(plug, pGraphics, bmpId, bmpFn, x, y, ref, refFrames, IChannelBlend::kBlendNone);
  mCenteredControls.Add(control);
  return control;
}

// Placed like CreateCenteredBitmap, but multiplied with what lies under it, which can only darken,
// and kept in the overlay list.
IBitmapControl* GUIHelper9::CreateOverlayBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                const char* bmpFn, int x, int y, IBitmap* ref,
                                                int refFrames) {
  IBitmapControl* control =
      MakeCenteredBitmap(plug, pGraphics, bmpId, bmpFn, x, y, ref, refFrames, IChannelBlend::kBlendMultiply);
  mOverlayControls.Add(control);
  return control;
}

// Puts one multiplied image at the middle of each rectangle. An empty rects makes none and still
// answers true. nFrames must not be 0, and pList must point to a list: the controls go into it as
// well as into the overlay list, so the caller's list must not delete them.
bool GUIHelper9::CreateRectBitmaps(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                   const WDL_TypedBuf<IRECT>* rects, int, int nFrames,
                                   WDL_PtrList<IBitmapControlExt>* pList) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  for (int i = 0; i < rects->GetSize(); ++i) {
    const IRECT& r = rects->Get()[i];
    const int x = (r.L + r.R) / 2 - bitmap.W / 2;
    // Centres a single frame of the strip. For a rectangle from (10, 20) to (50, 60) and a strip
    // of two frames, 20 wide and 40 high in all, the image lands at (20, 30).
    const int y = (r.T + r.B) / 2 - (bitmap.H / nFrames) / 2;
    IBitmapControlExt* control =
        new IBitmapControlExt(plug, x, y, -1, &bitmap, IChannelBlend::kBlendMultiply);
    control->SetFrame(1);
    control->SetIgnoreMouse(true);
    pList->Add(control);
    mOverlayControls.Add(control);
  }
  return true;
}

// size is the length of the whole set along its direction, from the first button's start to the
// last one's end. The title takes the default size. labels must hold at least nLabels texts, and a
// set with labels needs two buttons or more, because their spacing is divided by nButtons - 1.
IRadioButtonsControlExt* GUIHelper9::CreateRadioButtons(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                        const char* bmpFn, int nStates, double titleOffset,
                                                        int x, int y, int nButtons, int size, int paramIdx,
                                                        bool horizontal, const char* title, int, int,
                                                        int labelAlign, int titleAlign, const char** labels,
                                                        int nLabels) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  CreateTitle(plug, pGraphics, &bitmap, title, x, titleOffset, y, titleAlign, 0);
  // Three buttons from a two-state strip 40 high in a set of size 100 leave 100 - 60 = 40 pixels
  // of gaps, so the step is 40 / 2 + 20 = 40 and the labels start at 0, 40 and 80.
  if (nLabels > 0) {
    // For a strip of two states: from one button's top to the next one's.
    const int step = (size - (bitmap.H * nButtons) / 2) / (nButtons - 1) + bitmap.H / 2;
    for (int i = 0; i < nLabels; ++i) {
      IText style(kRadioLabelSize, &mRadioLabelColor, kFont, IText::kStyleBold,
                  static_cast<IText::EAlign>(labelAlign));
      if (horizontal) {
        // Under each button, as the labels of a vertical set sit beside theirs.
        CreateRadioLabel(plug, pGraphics, &bitmap, &style, labels[i], x + i * step,
                         y + bitmap.FrameHeight() + kLabelGap, IText::kAlignNear);
        continue;
      }
      int labelX = x;
      if (labelAlign == IText::kAlignNear) labelX = x + bitmap.W + kRadioLabelDx;
      // CreateRadioLabel will add the bitmap's width again for far alignment, so it is taken off
      // here. With x 100, a button 20 wide and a text 50 wide, labelX is 74 and the label runs
      // from 44 to 94, ending 6 pixels before the button.
      if (labelAlign == IText::kAlignFar) labelX = x - kRadioLabelDx - bitmap.W;
      CreateRadioLabel(plug, pGraphics, &bitmap, &style, labels[i], labelX, y + i * step, labelAlign);
    }
  }
  const IRECT rect = horizontal ? IRECT(x, y, x + size, y + bitmap.H) : IRECT(x, y, x + bitmap.W, y + size);
  IRadioButtonsControlExt* set = new IRadioButtonsControlExt(
      plug, rect, paramIdx, nButtons, &bitmap,
      horizontal ? IRadioButtonsControl::kHorizontal : IRadioButtonsControl::kVertical, false);
  mWidgetControls.Add(set);
  return set;
}

// y is the button's top; the title is centred above it by the usual offset. The title goes into
// the text list and the button into the widget list.
IToggleButtonControl* GUIHelper9::CreateToggleButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                     const char* bmpFn, int nStates, int x, int y,
                                                     int paramIdx, const char* title, int, int,
                                                     int titleSize) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  CreateTitle(plug, pGraphics, &bitmap, title, x, kKnobTitleOffset, y, IText::kAlignCenter, titleSize);
  IToggleButtonControl* button = new IToggleButtonControl(plug, x, y, paramIdx, &bitmap, true);
  mWidgetControls.Add(button);
  return button;
}

// A toggle whose title can stand elsewhere: titlePlace 1 puts it at the right side, 0 above, and
// other numbers make no title at all. titleXShift counts only at the side.
IControl* GUIHelper9::CreateToggleButtonEx(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                           const char* bmpFn, int nStates, int x, int y, int paramIdx,
                                           const char* title, int, int, int titleSize, int titleXShift,
                                           int titleYShift, int titlePlace, bool oneWay) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  if (titlePlace == 1) {
    // Width 0 gives a rectangle without width, so the near-aligned title starts at the button's
    // right edge plus the shift.
    CreateSideTitle(plug, pGraphics, &bitmap, title, x + titleXShift, 0.0, 0.0, y + titleYShift,
                    IText::kAlignNear, titleSize);
  } else if (titlePlace == 0) {
    CreateTitle(plug, pGraphics, &bitmap, title, x, kKnobTitleOffset, y + titleYShift, IText::kAlignCenter,
                titleSize);
  }
  // The casts give both branches one type; the two classes would not convert to each other in a
  // conditional expression.
  IControl* button =
      oneWay ? static_cast<IControl*>(new IOneWayToggleButtonControl(plug, x, y, paramIdx, &bitmap, true))
             : static_cast<IControl*>(new IToggleButtonControl(plug, x, y, paramIdx, &bitmap, true));
  mWidgetControls.Add(button);
  return button;
}

// Makes the meter and a label under its lower end. label must not be null, as its length is taken.
VuMeterControl* GUIHelper9::CreateVuMeter(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                          int nStates, int x, int y, int paramIdx, const char* label,
                                          bool leftAligned, bool decay, bool informHost) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  VuMeterControl* meter =
      new VuMeterControl(plug, x, y, paramIdx, &bitmap, IChannelBlend::kBlendNone, decay, informHost);
  mWidgetControls.Add(meter);
  IText style(kMeterLabelSize, &mTitleColor, kFont, IText::kStyleBold,
              leftAligned ? IText::kAlignNear : IText::kAlignFar);
  // Counted, not measured.
  const int width = kMeterLabelCharWidth * static_cast<int>(std::strlen(label));
  const int top = y + bitmap.FrameHeight() + kLabelGap;
  // A right-hand label ends at the meter's right edge: for a meter 20 wide at x 100, two
  // characters count 28 pixels and run from 92 to 120.
  const int left = leftAligned ? x : x + bitmap.W - width;
  const IRECT rect(left, top, left + width, top);
  mTextControls.Add(new ITextControl(plug, &rect, &style, label));
  return meter;
}

// With rollover, an invisible pairing is built: a selector over one frame of the image and a
// container over the selector. Without it the result is an ordinary button with a label, and
// action, folder and extensions have no effect.
IControl* GUIHelper9::CreateFileSelector(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                         int nStates, int x, int y, int paramIdx, EFileAction action,
                                         const char* label, const char* folder, const char* extensions,
                                         bool rollover) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  if (rollover) {
    const IRECT rect(x, y, x + bitmap.W, y + bitmap.H / nStates);
    IFileSelectorControl* selector =
        new IFileSelectorControl(plug, &rect, paramIdx, &bitmap, action, folder, extensions);
    // Before the container is made, because both go into the same list and the later one lies on
    // top.
    mWidgetControls.Add(selector);
    // Above the selector in the drawing order, the container takes the click and passes it on.
    CreateRolloverContainer(plug, pGraphics, bmpId, bmpFn, nStates, x, y, paramIdx, label, selector, false);
    // The caller gets the selector; the container and its label stay in the lists.
    return selector;
  }
  IButtonControl* button = new IButtonControl(plug, x, y, paramIdx, &bitmap);
  mWidgetControls.Add(button);
  CreateButtonLabel(plug, pGraphics, &bitmap, label, x, WholeBitmapLabelY(bitmap, y));
  return button;
}

// Wraps contained in a control that follows the mouse. The container does not record contained, so
// the caller must put it in a list first.
IRolloverContainerControl* GUIHelper9::CreateRolloverContainer(IPlugBase* plug, IGraphics* pGraphics,
                                                               int bmpId, const char* bmpFn, int nStates,
                                                               int x, int y, int paramIdx, const char* label,
                                                               IControl* contained, bool toggle) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  IRolloverContainerControl* container = new IRolloverContainerControl(
      plug, x, y, paramIdx, &bitmap, IChannelBlend::kBlendNone, toggle, contained);
  mWidgetControls.Add(container);
  ITextControl* text = CreateButtonLabel(plug, pGraphics, &bitmap, label, x, FrameLabelY(bitmap, y, nStates));
  // The label has to exist by now, since the container is given it together with the two colours
  // to show it in.
  container->SetTextControl(text, &mTitleColor, &mHighlightColor);
  return container;
}

// Places its label by the height of the whole bitmap, where the rollover and resize buttons go by
// one frame; for a strip of several states that is lower.
IButtonControl* GUIHelper9::CreateButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                         int nStates, int x, int y, int paramIdx, const char* label) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  IButtonControl* button = new IButtonControl(plug, x, y, paramIdx, &bitmap);
  mWidgetControls.Add(button);
  CreateButtonLabel(plug, pGraphics, &bitmap, label, x, WholeBitmapLabelY(bitmap, y));
  return button;
}

// guiWidth and guiHeight are the editor size this button stands for. SelectGUISize works on
// buttons of this type and asks them whether they are in a click.
IGUIResizeButtonControl2* GUIHelper9::CreateGUIResizeButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                            const char* bmpFn, int nStates, int x, int y,
                                                            int paramIdx, int guiWidth, int guiHeight,
                                                            const char* label) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  IGUIResizeButtonControl2* button = new IGUIResizeButtonControl2(
      plug, x, y, paramIdx, &bitmap, IChannelBlend::kBlendNone, guiWidth, guiHeight);
  mWidgetControls.Add(button);
  CreateButtonLabel(plug, pGraphics, &bitmap, label, x, FrameLabelY(bitmap, y, nStates));
  return button;
}

// A rollover container without a contained control: it takes the click for its own parameter. The
// label is made before it is handed over for recolouring.
IRolloverButtonControl* GUIHelper9::CreateRolloverButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                         const char* bmpFn, int nStates, int x, int y,
                                                         int paramIdx, const char* label, bool toggle) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nStates);
  IRolloverButtonControl* button =
      new IRolloverButtonControl(plug, x, y, paramIdx, &bitmap, IChannelBlend::kBlendNone, toggle);
  mWidgetControls.Add(button);
  ITextControl* text = CreateButtonLabel(plug, pGraphics, &bitmap, label, x, FrameLabelY(bitmap, y, nStates));
  button->SetTextControl(text, &mTitleColor, &mHighlightColor);
  return button;
}

// Takes a control made elsewhere. It is attached with the widgets and, until then, deleted by
// DeleteUnattached, so the caller must not delete it.
void GUIHelper9::AddControl(IControl* control) { mWidgetControls.Add(control); }

// The same hand-over as AddControl, but these are attached after the bitmaps, widgets and texts.
void GUIHelper9::AddExtraControl(IControl* control) { mExtraControls.Add(control); }

// labelY is not the label's top. CreateTitle puts the bottom 15 pixels above it and the top 20
// above that, so a labelY of 133 gives rows 98 to 118.
ITextControl* GUIHelper9::CreateButtonLabel(IPlugBase* plug, IGraphics* pGraphics, IBitmap* bitmap,
                                            const char* label, int x, int labelY) {
  return CreateTitle(plug, pGraphics, bitmap, label, x + kButtonLabelDx, kKnobTitleOffset, labelY,
                     IText::kAlignNear, 0);
}

// Leaves recording to its callers, because they use different lists. refFrames must not be 0. With
// a ref of 60 by 120 in two frames at (10, 10), an image of 20 by 20 lands at (30, 30), the middle
// of the first frame.
IBitmapControl* GUIHelper9::MakeCenteredBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                               const char* bmpFn, int x, int y, IBitmap* ref, int refFrames,
                                               IChannelBlend::EBlendMethod blend) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  const int centredX = x + ref->W / 2 - bitmap.W / 2;
  const int centredY = y + (ref->H / refFrames) / 2 - bitmap.H / 2;
  IBitmapControl* control = new IBitmapControl(plug, centredX, centredY, -1, &bitmap, blend);
  control->SetIgnoreMouse(true);
  return control;
}

// Shows the parameter's present value in the editor without changing it. Does nothing when no
// editor is open or the index has no parameter. The false says that the value is in the
// parameter's own range, not normalised.
void GUIHelper9::UpdateParamGUI(IPlugBase* plug, int paramIdx) {
  IGraphics* graphics = plug->GetGUI();
  IParam* param = plug->GetParam(paramIdx);
  if (graphics && param) graphics->SetParameterFromPlug(paramIdx, param->Value(), false);
}

// Works only while an editor is open: without one the parameter keeps its value.
void GUIHelper9::ResetParameter(IPlugBase* plug, int paramIdx) {
  IGraphics* graphics = plug->GetGUI();
  IParam* param = plug->GetParam(paramIdx);
  if (!graphics || !param) return;
  // The audio thread reads the parameter under the plug-in lock.
  WDL_MutexLock lock(&plug->mMutex);
  // Set comes first, so that the value read back for the editor is the one the parameter really
  // took. The lock is held until the method returns and so covers both.
  param->Set(param->GetDefault());
  graphics->SetParameterFromPlug(paramIdx, param->Value(), false);
}

// Answers whether a file was chosen. pFile must not be null and is overwritten in every case; it
// ends up empty when there is no editor or the prompt gives back nothing.
bool GUIHelper9::PromptForFile(IPlugBase* plug, EFileAction action, WDL_String* pFile, const char* folder,
                               const char* extensions) {
  IGraphics* graphics = plug ? plug->GetGUI() : nullptr;
  if (!graphics) {
    pFile->Set("");
    return false;
  }
  WDL_String chosen("");
  WDL_String dir(folder ? folder : "");
  graphics->PromptForFile(&chosen, action, &dir, extensions);
  pFile->Set(chosen.Get());
  return pFile->GetLength() > 0;
}

// Makes the sizes of n buttons exclude one another: when parameter indices[k] has just become 1,
// the others go back to their defaults and the editor takes size w by h. If it is not 1, nothing
// happens, so switching a size off does not resize. The value is cut to a whole number before the
// test.
void GUIHelper9::SelectGUISize(IPlugBase* plug, int k, const int* indices, IGUIResizeButtonControl2** buttons,
                               int w, int h, int n) {
  IParam* selected = plug->GetParam(indices[k]);
  if (!selected || static_cast<int>(selected->Value()) != 1) return;
  for (int i = 0; i < n; ++i) {
    if (i != k) ResetParameter(plug, indices[i]);
  }
  IGraphics* graphics = plug->GetGUI();
  // The other parameters have been reset by now. While button k is still in its click, the resize
  // is left out here.
  if (!graphics || !buttons[k] || buttons[k]->InClick()) return;
  // During ResizeGUI the flag says whether the size really changes; it is true again afterwards in
  // either case.
  plug->SetResizeFlag(graphics->Width() != w || graphics->Height() != h);
  plug->ResizeGUI(w, h);
  plug->SetResizeFlag(true);
}

// Detaches all n buttons, but only when one of them is in a click; otherwise they stay attached.
void GUIHelper9::DetachResizeButtons(IGraphics* pGraphics, IControl** buttons, int n) {
  bool inClick = false;
  for (int i = 0; i < n && !inClick; ++i) {
    // Null entries and controls of another type come out as null and count as not clicked.
    const auto* button = dynamic_cast<const IGUIResizeButtonControl2*>(buttons[i]);
    inClick = button && button->InClick();
  }
  if (!inClick) return;
  for (int i = 0; i < n; ++i) pGraphics->DetachControl(buttons[i]);
}

// Tells how much wider and higher the open editor is than the first size in the lists. Needs an
// open editor unless count is 0 or less, in which case the offsets are left untouched.
void GUIHelper9::GetGUISizeOffset(IPlugBase* plug, const int* widths, const int* heights, int count,
                                  int* offsetX, int* offsetY) {
  if (count <= 0) return;
  IGraphics* graphics = plug->GetGUI();
  *offsetX = 0;
  *offsetY = 0;
  // With widths 400 and 600 and an editor 600 wide the offset is 200. A width that is not in the
  // list leaves 0.
  for (int i = 0; i < count; ++i) {
    if (widths[i] == graphics->Width()) {
      *offsetX = graphics->Width() - widths[0];
      break;
    }
  }
  // Searched on its own, so the height may match another entry than the width did.
  for (int i = 0; i < count; ++i) {
    if (heights[i] == graphics->Height()) {
      *offsetY = graphics->Height() - heights[0];
      break;
    }
  }
}

// Needs an open editor: unlike UpdateParamGUI, it does not test for one.
void GUIHelper9::UpdateGUIDefaults(IPlugBase* plug) { plug->GetGUI()->UpdateControlsFromParams(); }
