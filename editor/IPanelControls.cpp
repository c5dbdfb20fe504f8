/*
 * Each panel forwards one event handler to a listener pointer taken at construction; it may be
 * null, but otherwise the listener must stay alive for as long as its panel can still receive
 * events.
 */
#include "editor/IPanelControls.h"

IPanelKeyControl::IPanelKeyControl(IPlugBase* plug, const IRECT* rect, const IColor* color,
                                   IPanelKeyListener* listener)
    : IPanelControl(plug, rect, color), mListener(listener) {}

bool IPanelKeyControl::OnKeyDown(int x, int y, int key, IMouseMod* pMod) {
  return mListener ? mListener->OnPanelKeyDown(x, y, key, pMod) : false;
}

IPanelMouseControl::IPanelMouseControl(IPlugBase* plug, const IRECT* rect, const IColor* color,
                                       IPanelMouseListener* listener)
    : IPanelControl(plug, rect, color), mListener(listener) {}

void IPanelMouseControl::OnMouseUp(int x, int y, IMouseMod* pMod) {
  if (mListener) mListener->OnPanelMouseUp(x, y, pMod);
}
