#pragma once
// A recording plug-in base with a screenless editor attached, for tests of
// single controls: what the control pushes reaches parameter 0 ("Gain",
// -60 to 60 dB), what it asks of the host lands in mPlug.mEvents.

#include <gtest/gtest.h>

#include "tests/platform/iplug/KitTestDoubles.h"

class ControlFixture : public ::testing::Test {
 protected:
  ControlFixture() : mGraphics(new TestGraphics(&mPlug, 200, 100)) { mPlug.AttachGraphics(mGraphics); }

  template <class T>
  T* Attach(T* control) {
    mGraphics->AttachControl(control);
    return control;
  }

  void DrawAll() {
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
  }

  double GainNormalized() { return mPlug.GetParam(0)->GetNormalized(); }

  RecordingPlug mPlug;
  TestGraphics* mGraphics;  // owned by mPlug
};

// Modifier records by name.
inline IMouseMod LeftClick() { return IMouseMod(true); }
inline IMouseMod RightClick() { return IMouseMod(false, true); }
inline IMouseMod OptionClick() { return IMouseMod(true, false, false, false, true); }
