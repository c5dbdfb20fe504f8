/*
 * Keeps its own copy of a path and hands it to the system opener on a click.
 */
#include "editor/IHelpButtonControl.h"

#include <cstring>

#include "platform/os/DocumentOpener.h"

IHelpButtonControl::IHelpButtonControl(IPlugBase* plug, int x, int y, const IBitmap* bitmap, const char* path)
    : IBitmapControl(plug, x, y, -1, bitmap) {
  std::strncpy(mPath, path ? path : "", kMaxPathLen - 1);
  // strncpy adds no terminator when the path fills the limit.
  mPath[kMaxPathLen - 1] = '\0';
}

void IHelpButtonControl::OnMouseDown(int x, int y, IMouseMod* pMod) {
  OpenDocument(mPath);
  IControl::OnMouseDown(x, y, pMod);
}
