#pragma once
// The plug-in's editor open in the test host's window, with its knob and the
// knob's value caption found: the starting point of the tests that drive
// the editor's controls with the pointer and the keyboard.

#include "platform/iplug/IKitControls.h"
#include "tests/editor/onscreen/OnScreenFixture.h"

class OpenEditorFixture : public OnScreenFixture {
 protected:
  void SetUp() override {
    OnScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(OpenView());
    mKnobControl = FindControl<IKnobMultiControl>();
    ASSERT_NE(mKnobControl, nullptr);
    mKnob = mKnobControl->GetRECT();
    ICaptionControl* caption = FindControl<ICaptionControl>();
    ASSERT_NE(caption, nullptr);
    mCaption = caption->GetRECT();
  }

  // A press on the knob, dragged up by the given pixels and still held.
  void HoldKnob(int up) {
    mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob));
    mHost->Press(1);
    Pump(30);
    mHost->MoveMouse(CentreX(mKnob), CentreY(mKnob) - up);
    Pump(30);
  }
  // The knob, pressed and dragged up a little, then let go.
  void DragKnob() {
    HoldKnob(20);
    mHost->Release(1);
    Pump(30);
  }

  IKnobMultiControl* mKnobControl = nullptr;
  IRECT mKnob, mCaption;
};
