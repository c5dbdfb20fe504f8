/*
 * Drawing the buttons doubles as the update of the linked bitmaps: Draw paints through the base
 * class, then sets each linked frame from the selected index, so a new selection reaches the links
 * only with the next draw.
 */
#include "editor/IRadioButtonsControlExt.h"

#include "editor/IBitmapControlExt.h"

IRadioButtonsControlExt::IRadioButtonsControlExt(IPlugBase* plug, IRECT rect, int paramIdx, int nButtons,
                                                 const IBitmap* bitmap, EDirection direction, bool reverse)
    : IRadioButtonsControl(plug, rect, paramIdx, nButtons, bitmap, direction, reverse) {}

bool IRadioButtonsControlExt::Draw(IGraphics* pGraphics) {
  IRadioButtonsControl::Draw(pGraphics);
  const int n = NButtons();
  if (mLinkedControls.GetSize() != n) return true;
  const int selected = SelectedButton();
  for (int i = 0; i < n; ++i) {
    IBitmapControlExt* linked = mLinkedControls.Get(i);
    // A null entry still holds its index, so the bitmaps after it keep matching their buttons.
    if (!linked) continue;
    linked->SetFrame(i == selected ? 2 : 1);
    linked->SetDirty(true);
  }
  return true;
}

void IRadioButtonsControlExt::SetLinkedControls(const WDL_PtrList<IBitmapControlExt>* pControls) {
  mLinkedControls.Empty();
  if (!pControls) return;
  for (int i = 0; i < pControls->GetSize(); ++i) {
    if (!mLinkedControls.Add(pControls->Get(i))) {
      // A partial list would light the wrong bitmaps.
      mLinkedControls.Empty();
      return;
    }
  }
}
