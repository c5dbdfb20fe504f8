// The view's overlays: the value prompt, the pop-up menu and the tooltip. Each
// is drawn into a bitmap of its own and put on screen over the editor's
// pixels, and put there again whenever the editor draws under it.

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdint>
#include <new>

#include "platform/iplug/IControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IGraphicsCocoa.h"
#include "platform/iplug/IPopupMenuView.h"
#include "platform/iplug/ITextEntry.h"
#include "platform/iplug/ITooltip.h"
#include "platform/os/X11Blit.h"
#include "signal/TimeUtils.h"

//--- Putting them on screen.

void IGraphicsCocoa_vMurrel_vst3::PutOverlay(LICE_MemBitmap* pBitmap, WDL_HeapBuf* pRetinaBuf,
                                             const IRECT& r) {
  const int ps = PixelScale();
  const LICE_pixel* pixels = pBitmap->getBits();
  int span = pBitmap->getRowSpan();
  if (ps == 2) {
    pixels = DoublePixels(pRetinaBuf, pixels, r.W(), r.H(), span, &span);
    // The doubled copy lives in pRetinaBuf and span is overwritten with the copy's own row length.
    // When there is no memory for it the overlay is skipped and the old pixels stay on screen.
    if (!pixels) return;
  }
  // Size and position both grow by the pixel scale: at scale 2 a 50 by 12 field at (10, 20) is put
  // as 100 by 24 device pixels at (20, 40).
  PutPixels(pixels, r.W() * ps, r.H() * ps, span, r.L * ps, r.T * ps);
}

void IGraphicsCocoa_vMurrel_vst3::RedrawOverlaysOver(const IRECT& dest) {
  // The order is the stacking order: where overlays overlap, the menu is put last and ends on top.
  // Each touched overlay is drawn whole, not just the part inside dest.
  if (mTooltip && dest.Intersects(mTooltip->GetRECT())) DrawTooltip();
  if (mTextEntry && dest.Intersects(mTextEntry->GetRECT())) DrawTextEntry();
  if (mPopupMenu && dest.Intersects(mPopupMenu->GetRECT())) DrawPopupMenu();
}

void IGraphicsCocoa_vMurrel_vst3::endUserInput() {
  // Both are closed as cancelled: the prompt goes without Commit, so what was typed is lost, and
  // -1 stands for no item, so the menu's callback is dropped uncalled.
  if (mTextEntry) CloseTextEntry();
  if (mPopupMenu) ClosePopupMenu(-1);
}

//--- Value prompt.

void IGraphicsCocoa_vMurrel_vst3::CreateTextEntry(IControl* pControl, const IText* pText,
                                                  const IRECT* pTextRect, const char* str, IParam* pParam) {
  if (!pControl || !pText || !pTextRect || !pParam) return;
  if (mTextEntry) CloseTextEntry();
  // Without memory for it the prompt does not open; a click again opens it.
  try {
    mTextEntry.reset(new ITextEntry(pControl, pParam, *pText, *pTextRect, str));
    const IRECT& r = mTextEntry->GetRECT();
    // A non-null mTextEntry means an open prompt everywhere else, so it must not stay set without
    // a bitmap to draw into. r refers into the entry and is dead after the reset.
    if (!mTextEntryBitmap.resize(r.W(), r.H())) {
      mTextEntry.reset();
      return;
    }
    mTextEntry->Render(&mTextEntryBitmap);
  } catch (const std::bad_alloc&) {
    mTextEntry.reset();
    return;
  }
  // The keyboard is asked for only once the prompt is rendered, so a prompt that failed to open
  // does not take the focus.
  RequestFocus();
  PutOverlay(&mTextEntryBitmap, &mTextEntryRetinaBuf, mTextEntry->GetRECT());
  // Xlib queues requests on the client side; without the flush the prompt could stay unseen until
  // something else sends the queue.
  XFlush(mDisplay);
}

void IGraphicsCocoa_vMurrel_vst3::DrawTextEntry() {
  if (!mTextEntry) return;
  // Without memory to lay out its text the field keeps its old pixels until
  // a later tick draws the editor, and the field over it, again.
  try {
    mTextEntry->Render(&mTextEntryBitmap);
  } catch (const std::bad_alloc&) {
    if (mGraphics) RedrawLater(mGraphics);
    return;
  }
  PutOverlay(&mTextEntryBitmap, &mTextEntryRetinaBuf, mTextEntry->GetRECT());
}

bool IGraphicsCocoa_vMurrel_vst3::OnTextEntryKey(unsigned long keysym, const char* typed) {
  // The caller must have checked that a prompt is open, since the cases below use mTextEntry
  // untested. Only Tab and its shifted form are answered with false, which leaves them to somebody
  // else; other keys count as taken even when they do nothing.
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: {
      // Out of the view before its value goes to the host, which may hand
      // the view more keys from inside its edit calls: they find no prompt.
      std::unique_ptr<ITextEntry> entry = std::move(mTextEntry);
      entry->Commit();
      DrawUnderOverlay(entry->GetRECT());
      return true;
    }
    case XK_Escape:
      CloseTextEntry();
      return true;
    case XK_BackSpace:
      mTextEntry->Erase();
      DrawTextEntry();
      return true;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return false;
    default:
      break;
  }
  // The unsigned cast matters where char is signed: a byte such as 0xC3 would be negative there
  // and fail the test below. Control characters, DEL and a null or empty string are not typed into
  // the field.
  const unsigned char first = static_cast<unsigned char>(typed ? typed[0] : 0);
  if (first >= 0x20 && first != 0x7F) {
    mTextEntry->Type(typed);
    DrawTextEntry();
  }
  return true;
}

void IGraphicsCocoa_vMurrel_vst3::CloseTextEntry() {
  // Needs an open prompt. It is moved out of the member before the redraw, so that drawing the
  // editor beneath does not put the prompt back on top; the local keeps its rectangle readable
  // until the end.
  std::unique_ptr<ITextEntry> entry = std::move(mTextEntry);
  DrawUnderOverlay(entry->GetRECT());
}

//--- Pop-up menu.

void IGraphicsCocoa_vMurrel_vst3::CreatePopupMenu(const IPopupMenu& menu, const IText& text,
                                                  const IRECT& area, std::function<void(int)> onChosen) {
  if (!mGraphics || menu.GetNItems() == 0) return;
  endUserInput();
  mPopupMenu.reset(new IPopupMenuView(menu, text, area, mGraphics->Width(), mGraphics->Height()));
  const IRECT& r = mPopupMenu->GetRECT();
  if (!mPopupMenuBitmap.resize(r.W(), r.H())) {
    mPopupMenu.reset();
    return;
  }
  // Stored only now that the menu is sure to open, so a failed attempt leaves no callback behind.
  mOnMenuChosen = std::move(onChosen);
  // The timer shows no tooltip while mPopupMenu is set, so the one taken down here does not come
  // back over the menu.
  if (mTooltip) CloseTooltip();
  RequestFocus();
  DrawPopupMenu();
  XFlush(mDisplay);
}

void IGraphicsCocoa_vMurrel_vst3::DrawPopupMenu() {
  if (!mPopupMenu) return;
  mPopupMenu->Render(&mPopupMenuBitmap);
  PutOverlay(&mPopupMenuBitmap, &mPopupMenuRetinaBuf, mPopupMenu->GetRECT());
}

void IGraphicsCocoa_vMurrel_vst3::OnPopupMenuKey(unsigned long keysym) {
  switch (keysym) {
    case XK_Up:
    case XK_KP_Up:
      mPopupMenu->MoveHighlight(-1);
      DrawPopupMenu();
      break;
    case XK_Down:
    case XK_KP_Down:
      mPopupMenu->MoveHighlight(1);
      DrawPopupMenu();
      break;
    case XK_Return:
    case XK_KP_Enter:
      // A negative index would close the menu without calling its owner, just as Escape does.
      ClosePopupMenu(mPopupMenu->GetHighlighted());
      break;
    case XK_Escape:
      ClosePopupMenu(-1);
      break;
    default:
      break;
  }
}

void IGraphicsCocoa_vMurrel_vst3::OnPopupMenuPress(int x, int y) {
  // The item is looked up before the call, because ClosePopupMenu destroys the menu that knows the
  // layout.
  ClosePopupMenu(mPopupMenu->GetRECT().Contains(x, y) ? mPopupMenu->ItemAt(x, y) : -1);
}

void IGraphicsCocoa_vMurrel_vst3::ClosePopupMenu(int chosen) {
  // Copied, because the menu is destroyed on the next line; it has to be gone before the redraw or
  // it would be drawn again.
  const IRECT under = mPopupMenu->GetRECT();
  mPopupMenu.reset();
  // Taken out first: the owner may open another menu from inside.
  std::function<void(int)> onChosen = std::move(mOnMenuChosen);
  // A moved-from std::function may still hold something, so it is emptied explicitly.
  mOnMenuChosen = nullptr;
  DrawUnderOverlay(under);
  // Comes last, when the old menu has left no state behind that a newly opened one could clash
  // with. Index 0 is a valid item.
  if (chosen >= 0 && onChosen) onChosen(chosen);
}

//--- Tooltip.

void IGraphicsCocoa_vMurrel_vst3::PointerRestsAt(int deviceX, int deviceY) {
  int x = 0, y = 0;
  EditorPoint(deviceX, deviceY, &x, &y);
  // Movement within one editor pixel does not restart the delay. A zero mRestSinceMs means that no
  // rest was recorded yet, so a first position of (0, 0) still counts although it equals the
  // initial values.
  if (x == mRestX && y == mRestY && mRestSinceMs != 0) return;
  mRestX = x;
  mRestY = y;
  mRestSinceMs = TimeUtils::GetTimeMillis();
  mTooltipSuppressed = false;
  if (mTooltip) CloseTooltip();
}

void IGraphicsCocoa_vMurrel_vst3::OnTimerTooltip() {
  if (mTooltip || mTextEntry || mPopupMenu || !mPointerInside || mTooltipSuppressed ||
      !mGraphics->TooltipsEnabled() || mGraphics->GetMouseCapture() >= 0)
    return;
  // A rest that began at 10000 ms shows nothing at 10499 and may show its tooltip from 10500 on,
  // at the next timer tick.
  if (TimeUtils::GetTimeMillis() - mRestSinceMs < static_cast<uint64_t>(kTooltipDelayMs)) return;
  const int idx = mGraphics->GetMouseControlIdx(mRestX, mRestY, true);
  IControl* control = idx >= 0 ? mGraphics->GetControl(idx) : nullptr;
  if (!control || !*control->GetTooltip()) return;
  std::unique_ptr<ITooltip> tooltip(new ITooltip(control->GetTooltip(), control->GetText(), mRestX, mRestY,
                                                 mGraphics->Width(), mGraphics->Height()));
  const IRECT& r = tooltip->GetRECT();
  if (r.W() <= 0 || r.H() <= 0 || !mTooltipBitmap.resize(r.W(), r.H())) return;
  // Handed to the member only after the text has a real size and the bitmap fits it, so a set
  // mTooltip can be drawn.
  mTooltip = std::move(tooltip);
  DrawTooltip();
}

void IGraphicsCocoa_vMurrel_vst3::DrawTooltip() {
  if (!mTooltip) return;
  mTooltip->Render(&mTooltipBitmap);
  PutOverlay(&mTooltipBitmap, &mTooltipRetinaBuf, mTooltip->GetRECT());
}

void IGraphicsCocoa_vMurrel_vst3::CloseTooltip() {
  const IRECT under = mTooltip->GetRECT();
  mTooltip.reset();
  DrawUnderOverlay(under);
}

void IGraphicsCocoa_vMurrel_vst3::UpdateTooltips() {
  // The rest position and its start time are left alone, so the next timer tick can build the
  // tooltip afresh with the control's current text.
  if (mTooltip) CloseTooltip();
}
