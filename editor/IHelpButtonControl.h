#pragma once
// A button that opens a document (the user manual) with the desktop's opener.

#include "platform/iplug/IKitControls.h"

class IHelpButtonControl : public IBitmapControl {
 public:
  static constexpr int kMaxPathLen = 1024;  // terminator included

  // Longer paths are cut to kMaxPathLen - 1 characters.
  IHelpButtonControl(IPlugBase* plug, int x, int y, const IBitmap* bitmap, const char* path);
  // Every click opens the document, whatever the modifiers; nothing tells
  // the user when it cannot be opened.
  void OnMouseDown(int x, int y, IMouseMod* pMod) override;
  const char* GetPath() const { return mPath; }

 protected:
  char mPath[kMaxPathLen];
};
