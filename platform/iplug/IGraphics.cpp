#include "platform/iplug/IGraphics.h"

IGraphics::IGraphics(IPlugBase* plug, int w, int h, int fps)
    : mPlug(plug), mWidth(w), mHeight(h), mFPS(fps > 0 ? fps : 25) {}

IGraphics::~IGraphics() = default;

void IGraphics::PrepDraw() {}

void IGraphics::SetParameterFromPlug(int, double, bool) {}
