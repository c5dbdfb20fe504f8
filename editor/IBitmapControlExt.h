#pragma once
// A bitmap strip that shows the state other code sets (the lit frames of a
// radio set), not one that follows its value.

#include "platform/iplug/IKitControls.h"

class IBitmapControlExt : public IBitmapControl {
 public:
  IBitmapControlExt(IPlugBase* plug, int x, int y, int paramIdx, const IBitmap* bitmap,
                    IChannelBlend::EBlendMethod blendMethod = IChannelBlend::kBlendNone);
  // State mFrame (from 1; 1 or less shows the first image); a state above the
  // strip's frame count draws nothing and answers false.
  bool Draw(IGraphics* pGraphics) override;
  void SetFrame(int frame) { mFrame = frame; }
  int GetFrame() const { return mFrame; }

 protected:
  int mFrame = 1;
};
