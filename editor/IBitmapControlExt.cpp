/*
 * Draws the frame last stored by SetFrame, without consulting the control's value.
 */
#include "editor/IBitmapControlExt.h"

#include "platform/iplug/IGraphics.h"

IBitmapControlExt::IBitmapControlExt(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                                     IChannelBlend::EBlendMethod blendMethod)
    : IBitmapControl(plug, x, y, paramIdx, bitmap, blendMethod) {}

bool IBitmapControlExt::Draw(IGraphics* pGraphics) {
  // Frames count from 1, so a strip of 4 accepts 4 and refuses 5.
  if (mFrame > mBitmap.N) return false;
  return pGraphics->DrawBitmap(&mBitmap, &mRECT, mFrame, &mBlend);
}
