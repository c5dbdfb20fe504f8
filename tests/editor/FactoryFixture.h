#pragma once
// A factory, a plug-in that records what it is told and an editor of the
// plug-in's size whose bitmaps are sized by name; Attach() hands the
// factory's lists to a second editor, which owns the controls from then on.

#include <gtest/gtest.h>

#include <memory>

#include "editor/GUIHelper9.h"
#include "tests/editor/FactoryTestGraphics.h"

class FactoryFixture : public ::testing::Test {
 protected:
  FactoryFixture()
      : mGraphics(new SizedBitmapGraphics(&mPlug, 454, 205)), mTarget(new TestGraphics(&mPlug)) {}
  ~FactoryFixture() override {
    mTarget.reset();
    delete mGraphics;
  }

  // The attached controls, in drawing order.
  std::vector<IControl*> Attach() {
    mHelper.AttachControls(mTarget.get());
    std::vector<IControl*> controls;
    for (int i = 0; i < mTarget->NControls(); ++i) controls.push_back(mTarget->GetControl(i));
    return controls;
  }

  template <class T>
  static T* As(IControl* control) {
    T* typed = dynamic_cast<T*>(control);
    EXPECT_NE(typed, nullptr);
    return typed;
  }

  RecordingPlug mPlug;
  SizedBitmapGraphics* mGraphics;
  std::unique_ptr<TestGraphics> mTarget;
  GUIHelper9 mHelper;
};
