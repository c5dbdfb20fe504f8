#pragma once
// Filled panels that hand one kind of event to a listener object, for
// editors that want keys or mouse-ups of an area without a control of their own.

#include "platform/iplug/IKitControls.h"

class IPanelKeyListener {
 public:
  virtual ~IPanelKeyListener() = default;
  // True when the key was used. Key codes are the view's.
  virtual bool OnPanelKeyDown(int x, int y, int key, IMouseMod* pMod) = 0;
};

class IPanelMouseListener {
 public:
  virtual ~IPanelMouseListener() = default;
  virtual void OnPanelMouseUp(int x, int y, IMouseMod* pMod) = 0;
};

// Every key, whatever its position or modifiers, goes to the listener (not owned).
class IPanelKeyControl : public IPanelControl {
 public:
  IPanelKeyControl(IPlugBase* plug, const IRECT* rect, const IColor* color, IPanelKeyListener* listener);
  // Without a listener the key is not used.
  bool OnKeyDown(int x, int y, int key, IMouseMod* pMod) override;

 protected:
  IPanelKeyListener* mListener;
};

// Every mouse-up goes to the listener (not owned).
class IPanelMouseControl : public IPanelControl {
 public:
  IPanelMouseControl(IPlugBase* plug, const IRECT* rect, const IColor* color, IPanelMouseListener* listener);
  // Without a listener the release is dropped.
  void OnMouseUp(int x, int y, IMouseMod* pMod) override;

 protected:
  IPanelMouseListener* mListener;
};
