/*
 * Keeps an editor's controls in one list ordered back to front, paints them into an off-screen
 * bitmap and sends input to them by list index. In a drawing pass, Draw picks a strategy that sets
 * mDrawRECT and lets controls call back into DrawBitmap, FillIRect or DrawIText, which clip to
 * that rectangle and record in mDrawnExtent what they cover; later passes use that record to know
 * what to repaint. Parameter values arrive through SetParameterFromPlug, which follows an index
 * rebuilt whenever the list changes. A press opens host edits and captures a control, and the
 * release ends both. PrepDraw must run before anything can be painted.
 */
#include "platform/iplug/IGraphics.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "platform/iplug/IBitmapCache.h"
#include "platform/iplug/IControl.h"
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IPopupMenu.h"
#include "platform/iplug/ITextFont.h"
#include "platform/lice/lice.h"

namespace {

// The one table from the kit's blends to the layer's blit modes.
int LiceBlendMode(const IChannelBlend* pBlend) {
  // No blend at all means ordinary drawing: the source is copied with its own alpha respected, the
  // same as the default case below.
  if (!pBlend) return kLiceCopy | kLiceUseAlpha;
  switch (pBlend->mMethod) {
    case IChannelBlend::kBlendClobber:
      // The one mode without kLiceUseAlpha: source pixels replace the destination even where they
      // are transparent, which suits a background that has nothing beneath it.
      return kLiceCopy;
    case IChannelBlend::kBlendAdd:
      return kLiceAdd | kLiceUseAlpha;
    case IChannelBlend::kBlendColorDodge:
      return kLiceDodge | kLiceUseAlpha;
    case IChannelBlend::kBlendMultiply:
      return kLiceMultiply | kLiceUseAlpha;
    case IChannelBlend::kBlendOverlay:
      return kLiceOverlay | kLiceUseAlpha;
    case IChannelBlend::kBlendHSVAdjust:
      return kLiceHsvAdjust | kLiceUseAlpha;
    default:
      return kLiceCopy | kLiceUseAlpha;
  }
}

float LiceWeight(const IChannelBlend* pBlend) { return pBlend ? pBlend->mWeight : 1.0f; }

constexpr int kDummyFileLen = 10;  // "/dummy.txt"

}  // namespace

// An fps of zero or less, including the header's default of 0, becomes 25. The draw surfaces stay
// null here until PrepDraw makes them.
IGraphics::IGraphics(IPlugBase* plug, int w, int h, int fps)
    : mPlug(plug), mWidth(w), mHeight(h), mFPS(fps > 0 ? fps : 25), mKeptImages(IBitmapCache::Keep()) {}

// The two catchers live outside the control list and are deleted on their own, so neither may also
// be attached as a control, or it would be deleted twice. The mouse listener is not owned and is
// left alone.
IGraphics::~IGraphics() {
  delete mKeyCatcher;
  mKeyCatcher = nullptr;
  delete mDropCatcher;
  mDropCatcher = nullptr;
  mControls.Empty(true);
  delete mDrawBitmap;
  mDrawBitmap = nullptr;
  delete mTmpBitmap;
  mTmpBitmap = nullptr;
}

// Replaces both surfaces, so a bitmap pointer taken from GetDrawBitmap earlier is dead afterwards.
// The scratch bitmap starts at 0 by 0 because DrawIText sizes it for each text.
void IGraphics::PrepDraw() {
  delete mDrawBitmap;
  delete mTmpBitmap;
  mDrawBitmap = new LICE_SysBitmap(mWidth, mHeight);
  mTmpBitmap = new LICE_MemBitmap(0, 0);
}

void IGraphics::Resize(int w, int h) {
  WDL_MutexLock lock(&mMutex);
  mWidth = w;
  mHeight = h;
  // The capture is an index into the list that is about to be emptied; left in place, the next
  // drag would look up a control that is gone. Open host edits are kept in mEditParams by
  // parameter number, so they outlast the controls and OnMouseUp can still end them.
  ReleaseMouseCapture();
  {
    WDL_MutexLock plugLock(PlugLock());
    mControls.Empty(true);
    // Must happen before the plug-in lock is released: the index holds raw pointers to the
    // controls just deleted, and the next value push would follow them.
    IndexControlsByParam();
  }
  PrepDraw();
  if (mPlug) mPlug->ResizeGraphics(w, h);
}

void IGraphics::GetResourceDir(WDL_String* pOut) {
  WDL_String path("");
  GetResourcePath(&path, "dummy.txt");
  // The file name and its slash are cut off: "/a/res/dummy.txt" has 16 characters, so 6 are kept
  // and "/a/res" remains. When no path was found the length is 0, and the clamp turns the negative
  // result into an empty folder.
  const int keep = path.GetLength() - kDummyFileLen;
  path.SetLength(keep > 0 ? keep : 0);
  pOut->Set(path.Get());
}

bool IGraphics::MeasureIText(const IText* pText, const char* str, IRECT* pR) {
  return DrawIText(pText, str, pR, true);
}

void IGraphics::HideMouseCursor() {
  // A second hide must not overwrite the point saved by the first, since that is where the pointer
  // is to reappear.
  if (mCursorHidden) return;
  mCursorHidden = true;
  mHiddenMousePointX = mMouseX;
  mHiddenMousePointY = mMouseY;
}

// Forgets the saved point, so an override that moves the pointer back has to read it before
// calling this.
void IGraphics::ShowMouseCursor() {
  mCursorHidden = false;
  mHiddenMousePointX = -1;
  mHiddenMousePointY = -1;
}

void IGraphics::EnableTooltips(bool enable) {
  mEnableTooltips = enable;
  UpdateTooltips();
}

WDL_Mutex* IGraphics::PlugLock() const { return mPlug ? &mPlug->mMutex : nullptr; }

void IGraphics::AttachBackground(int id, const char* name) {
  // The image is loaded and the control built before the plug-in lock is taken, so that the audio
  // thread, which pushes values under that lock, does not wait for a file to be read.
  IBitmap background = LoadIBitmap(id, name, 1);
  IControl* control = new IBitmapControl(mPlug, 0, 0, -1, &background, IChannelBlend::kBlendClobber);
  WDL_MutexLock plugLock(PlugLock());
  // Control 0 is special to the rest of the class: its dirtiness triggers a full redraw, and it is
  // never offered keys. Inserting here moves every control already in the list up by one index.
  if (!mControls.Insert(0, control)) {
    // An editor without its background would pass for a whole one.
    delete control;
    throw std::bad_alloc();
  }
  IndexControlsByParam();
}

int IGraphics::AttachControl(IControl* pControl) {
  WDL_MutexLock plugLock(PlugLock());
  if (!mControls.Add(pControl)) return -1;
  IndexControlsByParam();
  return mControls.GetSize() - 1;
}

// Inserts at index 0, so the control is painted before all the others, is hit-tested after them
// and takes over the role of control 0.
void IGraphics::AttachControlAtFront(IControl* pControl) {
  WDL_MutexLock plugLock(PlugLock());
  mControls.Insert(0, pControl);
  IndexControlsByParam();
}

void IGraphics::DetachControl(IControl* pControl) {
  if (!pControl) return;
  WDL_MutexLock plugLock(PlugLock());
  const int idx = mControls.Find(pControl);
  // The false leaves the object alive, and the caller has it from here on. Rebuilding the index
  // afterwards stops value pushes from reaching a control that its holder may delete.
  if (idx >= 0) mControls.Delete(idx, false);
  IndexControlsByParam();
}

void IGraphics::SetKeyCatcher(IControl* pControl) { mKeyCatcher = pControl; }

void IGraphics::SetDropCatcher(IControl* pControl) { mDropCatcher = pControl; }

// Takes no lock itself: the caller must hold the plug-in lock, or the index could be rebuilt
// during the loop. A plain value is first converted to the 0 to 1 form that controls hold, and is
// dropped when there is no parameter to convert it with.
void IGraphics::SetParameterFromPlug(int paramIdx, double value, bool normalized) {
  if (!normalized) {
    IParam* param = mPlug ? mPlug->GetParam(paramIdx) : nullptr;
    if (!param) return;
    value = param->GetNormalized(value);
  }
  // The index reaches only as far as the highest parameter that some control is bound to, so a
  // valid parameter that no control shows can lie beyond its end.
  if (paramIdx < 0 || static_cast<size_t>(paramIdx) >= mControlsByParam.size()) return;
  for (const BoundControl& bound : mControlsByParam[static_cast<size_t>(paramIdx)]) {
    if (bound.auxParamIdx < 0) {
      bound.control->SetValueFromPlug(value);
    } else {
      bound.control->SetAuxParamValueFromPlug(bound.auxParamIdx, value);
    }
  }
}

void IGraphics::IndexControlsByParam() {
  // Most callers already hold this lock, so the code relies on the mutex letting the same thread
  // enter it again.
  WDL_MutexLock plugLock(PlugLock());
  const auto bind = [this](int paramIdx, IControl* control, int auxParamIdx) {
    if (paramIdx < 0) return;
    // The table grows on demand: binding parameter 7 first gives it 8 entries, with 0 to 6 empty.
    if (static_cast<size_t>(paramIdx) >= mControlsByParam.size()) mControlsByParam.resize(paramIdx + 1);
    mControlsByParam[static_cast<size_t>(paramIdx)].push_back({control, auxParamIdx});
  };
  mControlsByParam.clear();
  for (int i = 0; i < mControls.GetSize(); ++i) {
    IControl* control = mControls.Get(i);
    bind(control->ParamIdx(), control, -1);
    // A parameter bound twice as auxiliary gets its first binding's value.
    for (int aux = 0; aux < control->NAuxParams(); ++aux) {
      const int paramIdx = control->GetAuxParamIdx(aux);
      if (control->AuxParamIdx(paramIdx) == aux) bind(paramIdx, control, aux);
    }
  }
}

void IGraphics::UpdateControlsFromParams() {
  for (int i = 0; i < mControls.GetSize(); ++i) {
    IControl* control = mControls.Get(i);
    const int idx = control->ParamIdx();
    // Controls without a parameter, or with one the plug-in does not have, keep their present
    // value and default.
    if (idx < 0 || !mPlug || idx >= mPlug->NParams()) continue;
    IParam* param = mPlug->GetParam(idx);
    if (!param) continue;
    SetParameterFromPlug(idx, param->Value(), false);
    // Undoes the parameter's shape curve to get the default as a 0 to 1 position. With a range of
    // 0 to 10, a default of 2.5 and a shape of 2, the fraction 0.25 is raised to 1/2 and gives
    // 0.5.
    const double normalizedDefault =
        std::pow((param->GetDefault() - param->GetMin()) / (param->GetMax() - param->GetMin()),
                 1.0 / param->GetShape());
    control->SetDefaultValue(normalizedDefault);
  }
}

void IGraphics::PromptUserInput(IControl* pControl, IParam* pParam, const IRECT* pTextRect) {
  if (!pControl || !pParam || !pTextRect) return;
  if (pParam->GetNDisplayTexts() > 0) {
    IPopupMenu menu;
    const double current = pParam->GetNonNormalized(pControl->GetValue());
    for (int i = 0; i < pParam->GetNDisplayTexts(); ++i) {
      double value = 0.0;
      const char* text = pParam->GetDisplayTextAtIdx(i, &value);
      // Ticks the item for the present value. The tolerance of half a step absorbs rounding from
      // the normalized form: a current value of 1.9999 still ticks the item for 2.
      menu.AddItem(text, std::fabs(value - current) < 0.5);
    }
    // The view closes the menu before its control can go (resize, closing), so the pointers hold.
    CreateIPopupMenu(&menu, pTextRect, &pControl->GetText(), [pControl, pParam](int chosen) {
      // Items were added in the order of the display texts, so the chosen index is also the index
      // of the text. This runs after the function has returned, which is why nothing local to it,
      // such as the menu, is captured.
      double value = 0.0;
      if (pParam->GetDisplayTextAtIdx(chosen, &value))
        pControl->SetValueFromPrompt(pParam->GetNormalized(value));
    });
    return;
  }
  char current[kMaxParamLen];
  pParam->GetDisplayForHost(pControl->GetValue(), true, current);
  CreateTextEntry(pControl, &pControl->GetText(), pTextRect, current, pParam);
}

//--- Drawing.

IRECT IGraphics::DrawArea(const IControl* pControl) {
  return pControl->GetRECT().Union(pControl->GetDrawnRECT());
}

void IGraphics::DrawControl(IControl* pControl) {
  // The pushed value is taken over before painting, so the picture shows the newest one. The
  // extent then starts afresh, and each drawing call made by the control adds to it.
  pControl->TakeValueFromPlug();
  mDrawnExtent = IRECT();
  pControl->Draw(this);
  pControl->SetDrawnRECT(mDrawnExtent);
}

void IGraphics::DrawControlsMeeting(const IRECT& area) {
  mDrawRECT = area;
  const int n = mControls.GetSize();
  for (int i = 0; i < n; ++i) {
    IControl* control = mControls.Get(i);
    if (control->IsHidden() || !area.Intersects(DrawArea(control))) continue;
    // A changed control that the area covers only in part (an expose of part
    // of the window) is drawn only there: it stays dirty, so that the next
    // pass draws the rest of it too. The base's test, not the control's: an
    // animation's own moves it on to the current frame, which this pass
    // would then draw in the area alone.
    const IRECT whole = DrawArea(control).Intersect(IRECT(0, 0, mWidth, mHeight));
    // The control's area was cut to the window first, because a part outside it could never be
    // covered and would keep the control dirty for good. With an area of (0, 0, 50, 50) and a
    // changed control at (40, 40, 80, 80), only a corner is painted and the control counts as
    // drawn in part.
    const bool inPart = control->IControl::IsDirty() && !(area.Intersect(whole) == whole);
    DrawControl(control);
    if (inPart) {
      control->SetDirty(false);
    } else {
      control->SetClean();
    }
  }
}

void IGraphics::DrawAllControls() {
  mDrawRECT = DrawArea(mControls.Get(0));
  const int n = mControls.GetSize();
  for (int i = 0; i < n; ++i) {
    IControl* control = mControls.Get(i);
    // The background is drawn even when it is hidden, since everything else is painted over it.
    if (i > 0 && control->IsHidden()) continue;
    DrawControl(control);
    control->SetClean();
  }
}

void IGraphics::DrawDirtyControls() {
  const int n = mControls.GetSize();
  for (int i = 1; i < n; ++i) {
    IControl* dirty = mControls.Get(i);
    if (!dirty->IsDirty()) continue;
    // Drawing is confined to the dirty control's area, and whatever meets it is repainted from
    // back to front within that clip. A dirty control that is hidden still goes through this,
    // which is how it disappears from the picture.
    mDrawRECT = DrawArea(dirty);
    for (int j = 0; j < n; ++j) {
      IControl* control = mControls.Get(j);
      if (control->IsHidden()) continue;
      if (j == i || DrawArea(control).Intersects(mDrawRECT)) DrawControl(control);
    }
    // Only the control this round was for becomes clean. Others that are dirty were perhaps
    // redrawn just in the overlap and wait for their own round.
    dirty->SetClean();
  }
}

bool IGraphics::Draw(IRECT* pR) {
  WDL_MutexLock lock(&mMutex);
  // Everything below may ask for control 0, so an empty list ends here and counts as success.
  if (mControls.GetSize() == 0) return true;
  // Without memory for the pixels nothing is drawn: all of it is, once there is.
  if (mDrawBitmap && !mDrawBitmap->getBits()) {
    mControls.Get(0)->SetDirty(false);
    return false;
  }
  if (mStrict) {
    DrawControlsMeeting(*pR);
  } else if (mControls.Get(0)->IsDirty()) {
    DrawAllControls();
  } else {
    DrawDirtyControls();
  }
  // The result is stored instead of returned at once, so that direct bitmaps are still shown after
  // a failed screen update.
  const bool result = DrawScreen(pR, false);
  const bool ok = DrawDirectBitmaps();
  return result && ok;
}

bool IGraphics::DrawDirectBitmaps() {
  bool ok = true;
  for (int i = 0; i < mControls.GetSize(); ++i) {
    IControl* control = mControls.Get(i);
    LICE_IBitmap* direct = control->GetDirectBitmap(true);
    if (!direct) continue;
    LICE_IBitmap* drawBitmap = mDrawBitmap;
    // DrawScreen shows whatever mDrawBitmap points to, so the control's own bitmap is swapped in
    // for the call and the editor's is put back right after. The screen call stands before "&& ok"
    // so that one failure does not skip the remaining controls.
    mDrawBitmap = direct;
    IRECT rect = control->GetRECT();
    ok = DrawScreen(&rect, true) && ok;
    mDrawBitmap = drawBitmap;
  }
  return ok;
}

bool IGraphics::IsDirty(IRECT* pR) {
  // Displays first: one that lies before its control in the list is dirty in this same pass.
  for (int i = 0; i < mControls.GetSize(); ++i) mControls.Get(i)->UpdateDisplaysFromPlug();
  bool dirty = false;
  for (int i = 0; i < mControls.GetSize(); ++i) {
    IControl* control = mControls.Get(i);
    if (control->IsDirty()) {
      *pR = pR->Union(DrawArea(control));
      dirty = true;
    }
  }
  // Counts calls in pairs: the first sees 0 and leaves 1, the second sees 1, runs the idle calls
  // and resets to 0.
  const int ticks = mIdleTicks++;
  if (ticks > 0) {
    for (int i = 0; i < mControls.GetSize(); ++i) mControls.Get(i)->OnGUIIdle();
    mIdleTicks = 0;
  }
  return dirty;
}

IBitmap IGraphics::LoadIBitmap(int id, const char* name, int nStates, bool framesAreHorizontal) {
  LICE_IBitmap* image = IBitmapCache::Find(id);
  if (!image) {
    image = OSLoadBitmap(id, name);
    // The pointer that the cache answers with is the one to use from here on. The pixels belong to
    // the cache, so holders of the IBitmap must not delete them.
    if (image) image = IBitmapCache::Add(id, image);
  }
  // A missing image still gives a bitmap object, but with null data, which DrawBitmap refuses by
  // returning false.
  if (!image) return IBitmap(nullptr, 0, 0, nStates, framesAreHorizontal);
  return IBitmap(image, image->getWidth(), image->getHeight(), nStates, framesAreHorizontal);
}

void IGraphics::SettleControlPlaces() {
  // The returned box is ignored: asking for it is what makes a control settle its place.
  for (int i = 0; i < mControls.GetSize(); ++i) mControls.Get(i)->GetRECT();
}

bool IGraphics::DrawBitmap(const IBitmap* pBitmap, const IRECT* pR, int bmpState,
                           const IChannelBlend* pBlend) {
  if (!pBitmap || !pBitmap->mData || !mDrawBitmap || pBitmap->N < 1) return false;
  int srcX = 0, srcY = 0;
  if (bmpState > 1) {
    // States beyond the last frame show the last one. In a horizontal strip 500 wide with 5
    // frames, state 3 is frame 2 and starts at x 200, while state 9 is held to frame 4 at x 400.
    const int frame = std::min(bmpState, pBitmap->N) - 1;
    if (pBitmap->mFramesAreHorizontal) {
      srcX = frame * (pBitmap->W / pBitmap->N);
    } else {
      srcY = frame * pBitmap->FrameHeight();
    }
  }
  // Recorded before clipping: the extent must tell where the control would draw, not just what
  // this pass let through, or later passes would miss the rest.
  mDrawnExtent = mDrawnExtent.Union(*pR);
  const IRECT clip = pR->Intersect(mDrawRECT);
  if (clip.Empty()) return true;
  // Moves the source by as much as the clip cut from the left and top. A bitmap placed at x 100
  // and clipped to start at 120 is read from 20 pixels further in.
  srcX += clip.L - pR->L;
  srcY += clip.T - pR->T;
  LICE_Blit(mDrawBitmap, pBitmap->mData, clip.L, clip.T, srcX, srcY, clip.W(), clip.H(), LiceWeight(pBlend),
            LiceBlendMode(pBlend));
  return true;
}

bool IGraphics::FillIRect(const IColor* pColor, const IRECT* pR, const IChannelBlend* pBlend) {
  if (!pColor || !mDrawBitmap) return false;
  mDrawnExtent = mDrawnExtent.Union(*pR);
  const IRECT clip = pR->Intersect(mDrawRECT);
  // Nothing to paint within the area is a success, not a failure.
  if (clip.Empty()) return true;
  LICE_FillRect(mDrawBitmap, clip.L, clip.T, clip.W(), clip.H(), LicePixel(*pColor), LiceWeight(pBlend),
                LiceBlendMode(pBlend));
  return true;
}

LICE_CachedFont* IGraphics::CachedFont(const IText* pText) {
  char key[IText::kFontLen + 32];
  // Only name, size and style form the key; colour is set at each draw and alignment is worked out
  // there, so texts differing in those share one font.
  std::snprintf(key, sizeof(key), "%s/%d/%d", pText->mFont, pText->mSize, static_cast<int>(pText->mStyle));
  std::unique_ptr<LICE_CachedFont>& font = mFonts[key];
  if (!font) {
    // A font that memory ran out for is not kept unopened: it opens next time.
    try {
      font.reset(new LICE_CachedFont());
      OpenTextFont(font.get(), *pText);
    } catch (const std::bad_alloc&) {
      // Erasing the entry also ends the reference held in font, so nothing may touch it before the
      // rethrow.
      mFonts.erase(key);
      throw;
    }
  }
  return font.get();
}

bool IGraphics::DrawIText(const IText* pText, const char* str, IRECT* pR, bool measure) {
  if (!pText || !pR || !str || !*str) {
    // An empty text measures as a box without width or height at the given corner, so callers
    // never keep a stale size.
    if (measure && pR) {
      pR->R = pR->L;
      pR->B = pR->T;
    }
    return true;
  }
  LICE_CachedFont* font = CachedFont(pText);
  LiceRect extent = {0, 0, 0, 0};
  // With no bitmap and the calc-rect flag this only measures. Both modes need the size, as drawing
  // uses it for alignment and the scratch bitmap.
  font->DrawText(nullptr, str, -1, &extent, kLiceTextCalcRect | kLiceTextSingleLine);
  const int w = extent.right, h = extent.bottom;
  if (measure) {
    pR->R = pR->L + w;
    pR->B = pR->T + h;
    return true;
  }
  if (!mDrawBitmap || !mTmpBitmap || w <= 0 || h <= 0) return false;

  // The text is placed by the style's alignment around its box and may spill
  // out of it; it is drawn in the scratch bitmap over a copy of what lies
  // there and copied back only inside the area being drawn, so that repeated
  // partial redraws never blend it over itself.
  int x = pR->L;
  // A text wider than its box spills equally on both sides: in a box from 10 with width 100, a
  // text 40 wide starts at 40 and one 140 wide starts at -10.
  if (pText->mAlign == IText::kAlignCenter) x = pR->L + (pR->W() - w) / 2;
  if (pText->mAlign == IText::kAlignFar) x = pR->R - w;
  const IRECT placed(x, pR->T, x + w, pR->T + h);
  mDrawnExtent = mDrawnExtent.Union(placed);
  const IRECT clip = placed.Intersect(mDrawRECT);
  if (clip.Empty()) return true;
  // Without memory for the scratch pixels the text would be lost, its control clean.
  if (!mTmpBitmap->resize(w, h)) throw std::bad_alloc();
  // The whole text area is copied, not just the clip, so scratch coordinates are simply offsets
  // from the placed corner.
  LICE_Blit(mTmpBitmap, mDrawBitmap, 0, 0, placed.L, placed.T, w, h, 1.0f, kLiceCopy);
  font->SetTextColor(LicePixel(pText->mColor));
  LiceRect at = {0, 0, w, h};
  font->DrawText(mTmpBitmap, str, -1, &at, kLiceTextLeft | kLiceTextSingleLine);
  LICE_Blit(mDrawBitmap, mTmpBitmap, clip.L, clip.T, clip.L - placed.L, clip.T - placed.T, clip.W(), clip.H(),
            1.0f, kLiceCopy);
  return true;
}

//--- Input routing.

void IGraphics::ReleaseMouseCapture() {
  mMouseCapture = -1;
  mMouseX = -1;
  mMouseY = -1;
}

void IGraphics::CancelMouseInteraction() {
  ReleaseMouseCapture();
  EndEdits();
}

void IGraphics::BeginEdits(IControl* pControl) {
  // Closes whatever an earlier press left open, which keeps one press's edits from mixing with the
  // next.
  EndEdits();
  if (!mPlug) return;
  const int own = pControl->ParamIdx();
  // The host is told only once the parameter is safely in the list, so every begin has an entry
  // from which EndEdits sends the matching end.
  if (own >= 0 && mEditParams.Add(own)) mPlug->BeginInformHostOfParamChange(own);
  for (int i = 0; i < pControl->NAuxParams(); ++i) {
    const int aux = pControl->GetAuxParamIdx(i);
    if (aux >= 0 && mEditParams.Add(aux)) mPlug->BeginInformHostOfParamChange(aux);
  }
}

void IGraphics::EndEdits() {
  // Each edit leaves the list before the host hears of its end: a host that
  // closes the editor inside endEdit ends the edits again.
  while (mEditParams.GetSize() > 0) {
    const int idx = mEditParams.Get()[0];
    mEditParams.Delete(0);
    if (mPlug) mPlug->EndInformHostOfParamChange(idx);
  }
}

int IGraphics::GetMouseControlIdx(int x, int y, bool mo) {
  // Walks from the front backwards, so of overlapping controls the one painted last wins. Grayed
  // controls are passed over, except for hover lookups when the control asks for them.
  for (int i = mControls.GetSize() - 1; i >= 0; --i) {
    IControl* control = mControls.Get(i);
    if (control->IsHidden() || control->GetIgnoreMouse()) continue;
    if (control->IsGrayed() && !(mo && control->GetMOWhenGrayed())) continue;
    if (control->IsHit(x, y)) return i;
  }
  return -1;
}

int IGraphics::CapturedOrHit(int x, int y, bool mo) {
  return mMouseCapture >= 0 ? mMouseCapture : GetMouseControlIdx(x, y, mo);
}

void IGraphics::OnMouseDown(int x, int y, IMouseMod* pMod) {
  if (mMouseListener) mMouseListener->OnMouseDown(x, y, pMod);
  // A press whose release never came (the pointer left for another window)
  // ends its edit here; a host may close the editor on hearing that, and the
  // press then goes nowhere.
  const bool open = WindowIsOpen();
  CancelMouseInteraction();
  // Only a window that closed during the call above stops the press; a view that had no window to
  // begin with carries on.
  if (open && !WindowIsOpen()) return;
  const int c = GetMouseControlIdx(x, y);
  if (c < 0) return;
  mMouseCapture = c;
  mMouseX = x;
  mMouseY = y;
  IControl* control = mControls.Get(c);
  const int paramIdx = control->ParamIdx();
  if (mPlug && mPlug->GetAPI() == kAPIVST3 && pMod->R && paramIdx >= 0) {
    // The host's menu takes over a right click on a parameter, so the capture is undone and no
    // edit is begun.
    ReleaseMouseCapture();
    mPlug->PopupHostContextMenuForParam(paramIdx, x, y);
    return;
  }
  // The edit is opened before the control reacts, so that value changes made inside its handler
  // fall between the host's begin and end.
  BeginEdits(control);
  control->OnMouseDown(x, y, pMod);
}

void IGraphics::OnMouseUp(int x, int y, IMouseMod* pMod) {
  if (mMouseListener) mMouseListener->OnMouseUp(x, y, pMod);
  // The target has to be looked up before the capture is released, or a release outside the
  // control would go to whatever lies under the pointer.
  const int c = CapturedOrHit(x, y, false);
  ReleaseMouseCapture();
  if (c >= 0) mControls.Get(c)->OnMouseUp(x, y, pMod);
  // The edits that the press began, wherever the release lands; a resize may
  // have deleted the control in between.
  EndEdits();
}

void IGraphics::OnMouseDrag(int x, int y, IMouseMod* pMod) {
  const int c = mMouseCapture;
  // Without a capture, for example after a resize during a press, drags are ignored, as are events
  // that report no movement.
  if (c < 0 || (x == mMouseX && y == mMouseY)) return;
  // Steps are measured from the previous event, not from the press: going from x 100 to 104 to 110
  // gives 4 and then 6.
  const int dX = x - mMouseX, dY = y - mMouseY;
  mMouseX = x;
  mMouseY = y;
  mControls.Get(c)->OnMouseDrag(x, y, dX, dY, pMod);
}

bool IGraphics::OnMouseDblClick(int x, int y, IMouseMod* pMod) {
  if (mMouseListener) mMouseListener->OnMouseDblClick(x, y, pMod);
  const bool open = WindowIsOpen();
  CancelMouseInteraction();
  if (open && !WindowIsOpen()) return false;
  const int c = GetMouseControlIdx(x, y);
  if (c < 0) return false;
  IControl* control = mControls.Get(c);
  // The second click is a press like the first: what it sends is one host
  // edit, which its release ends.
  BeginEdits(control);
  if (control->GetDblAsSingleClick()) {
    mMouseCapture = c;
    mMouseX = x;
    mMouseY = y;
    control->OnMouseDown(x, y, pMod);
    // True tells the caller that the click became a normal press with a capture. On the other path
    // there is no capture, but the edit stays open until OnMouseUp ends it.
    return true;
  }
  control->OnMouseDblClick(x, y, pMod);
  return false;
}

bool IGraphics::OnMouseOver(int x, int y, IMouseMod* pMod) {
  if (!mHandleMouseOver) return false;
  if (mMouseListener) mMouseListener->OnMouseOver(x, y, pMod);
  const int c = CapturedOrHit(x, y, true);
  if (c < 0) return true;
  mMouseX = x;
  mMouseY = y;
  mControls.Get(c)->OnMouseOver(x, y, pMod);
  // The newly entered control hears of the pointer before the one it left is told that it is gone.
  if (mMouseOver >= 0 && mMouseOver != c) {
    IControl* previous = mControls.Get(mMouseOver);
    if (previous) previous->OnMouseOut();
  }
  mMouseOver = c;
  return true;
}

void IGraphics::OnMouseOut() {
  if (mMouseListener) mMouseListener->OnMouseOut();
  for (int i = 0; i < mControls.GetSize(); ++i) mControls.Get(i)->OnMouseOut();
  mMouseOver = -1;
}

void IGraphics::OnMouseWheel(int x, int y, IMouseMod* pMod, double d) {
  if (mMouseListener) mMouseListener->OnMouseWheel(x, y, pMod, d);
  const int c = CapturedOrHit(x, y, false);
  if (c < 0) return;
  IControl* control = mControls.Get(c);
  // A step outside a press is a host edit of its own; inside one it joins it.
  const bool ownEdits = mEditParams.GetSize() == 0;
  if (ownEdits) BeginEdits(control);
  control->OnMouseWheel(x, y, pMod, d);
  if (ownEdits) EndEdits();
}

bool IGraphics::OnKeyDown(int x, int y, int key, IMouseMod* pMod) {
  const int c = CapturedOrHit(x, y, false);
  // The background is never offered a key.
  if (c > 0 && mControls.Get(c)->OnKeyDown(x, y, key, pMod)) return true;
  return mKeyCatcher ? mKeyCatcher->OnKeyDown(x, y, key, pMod) : false;
}

void IGraphics::OnDrop(void* data) {
  if (mDropCatcher) mDropCatcher->OnDrop(data);
}

int IGraphics::GetParamIdxForPTAutomation(int x, int y) {
  const int c = CapturedOrHit(x, y, false);
  // The background counts as no parameter here, just like a miss.
  const int paramIdx = c > 0 ? mControls.Get(c)->ParamIdx() : -1;
  mLastClickedParam = paramIdx;
  return paramIdx;
}
