#pragma once
// Radio buttons that also light one frame bitmap per button elsewhere in the
// editor: the linked bitmap of the selected button shows state 2, the others
// state 1.

#include "platform/iplug/IKitControls.h"
#include "platform/wdl/ptrlist.h"

class IBitmapControlExt;

class IRadioButtonsControlExt : public IRadioButtonsControl {
 public:
  IRadioButtonsControlExt(IPlugBase* plug, IRECT rect, int paramIdx, int nButtons, const IBitmap* bitmap,
                          EDirection direction = kVertical, bool reverse = false);
  // The links follow the selection here, each time the buttons are drawn; a
  // list of another length than the buttons is left alone.
  bool Draw(IGraphics* pGraphics) override;
  // One bitmap per button, in button order (not owned); replaces the links.
  void SetLinkedControls(const WDL_PtrList<IBitmapControlExt>* pControls);

 protected:
  WDL_PtrList<IBitmapControlExt> mLinkedControls;
};
