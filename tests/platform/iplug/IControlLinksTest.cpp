// A control's auxiliary parameters and its value and name displays, through
// a real edit in the editor and a change that the host makes.

#include <gtest/gtest.h>

#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IPlugVST3.h"
#include "tests/host/ComponentHandler.h"
#include "tests/platform/iplug/KitTestDoubles.h"

namespace {

using Call = cvmtest::RecordingComponentHandler::Call;

constexpr int kX = 0, kY = 1;

// Two parameters, as a plug-in with a two-axis control has them; its editor follows both.
class XYPlug : public IPlugVST3 {
 public:
  XYPlug()
      : IPlugVST3(2, "1-1", 0, "XY", "XY", "Tester", 0x10000, 0x58595450, 0x54737420, 0, false, false,
                  false) {
    GetParam(kX)->InitDouble("Pan", 0.0, -1.0, 1.0, 0.01);
    GetParam(kY)->InitDouble("Depth", 50.0, 0.0, 100.0, 1.0, "%");
  }
  void PreResizeGUI() override {}
  void OnParamChange(int idx) override {
    if (GetGUI()) GetGUI()->SetParameterFromPlug(idx, GetParam(idx)->Value(), false);
  }
};

// Dragging right moves the main value, dragging down the auxiliary one.
class XYPadControl : public IControl {
 public:
  XYPadControl(IPlugBase* plug, const IRECT& rect) : IControl(plug, &rect, kX) { AddAuxParam(kY); }
  void OnMouseDrag(int, int, int dX, int dY, IMouseMod*) override {
    mValue.store(mValue.load() + dX / 100.0);
    SetAuxParamValue(0, GetAuxParamValue(0) + dY / 100.0);
    SetDirty(true);
  }
  bool Draw(IGraphics*) override { return true; }
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}
};

class IControlLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPlug = new XYPlug();
    mGraphics = new TestGraphics(mPlug, 200, 100);
    mPlug->AttachGraphics(mGraphics);
    mHandler = new cvmtest::RecordingComponentHandler();
    mPlug->setComponentHandler(mHandler);
    mPad = new XYPadControl(mPlug, IRECT(0, 0, 100, 100));
    mGraphics->AttachControl(mPad);
    const IRECT valueRect(110, 0, 200, 20), nameRect(110, 30, 200, 50);
    const IText text;
    mValueDisplay = new ITextControl(mPlug, &valueRect, &text);
    mNameDisplay = new ITextControl(mPlug, &nameRect, &text);
    mGraphics->AttachControl(mValueDisplay);
    mGraphics->AttachControl(mNameDisplay);
    mGraphics->UpdateControlsFromParams();
  }
  void TearDown() override {
    mPlug->setComponentHandler(nullptr);
    mPlug->release();
    mHandler->release();
  }

  // A left-button drag through the editor's routers.
  void Drag(int dX, int dY) {
    IMouseMod left(true);
    mGraphics->OnMouseDown(50, 50, &left);
    mGraphics->OnMouseDrag(50 + dX, 50 + dY, &left);
    mGraphics->OnMouseUp(50 + dX, 50 + dY, &left);
  }

  // The dirty area after one timer tick, with every control drawn clean.
  IRECT DirtyArea() {
    IRECT area;
    mGraphics->IsDirty(&area);
    return area;
  }

  void DrawAll() {
    IRECT all(0, 0, 200, 100);
    mGraphics->Draw(&all);
  }

  XYPlug* mPlug = nullptr;
  TestGraphics* mGraphics = nullptr;  // owned by mPlug
  cvmtest::RecordingComponentHandler* mHandler = nullptr;
  XYPadControl* mPad = nullptr;
  ITextControl* mValueDisplay = nullptr;
  ITextControl* mNameDisplay = nullptr;
};

TEST_F(IControlLinksTest, AnEditPushesTheAuxiliaryParameterInsideItsOwnHostEdit) {
  Drag(10, 20);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kX)->GetNormalized(), 0.6);
  EXPECT_DOUBLE_EQ(mPlug->GetParam(kY)->GetNormalized(), 0.7);
  std::vector<std::pair<Call, Steinberg::Vst::ParamID>> calls;
  for (const auto& event : mHandler->Events()) calls.push_back({event.call, event.id});
  const std::vector<std::pair<Call, Steinberg::Vst::ParamID>> expected = {
      {Call::kBeginEdit, kX},   {Call::kBeginEdit, kY}, {Call::kPerformEdit, kX},
      {Call::kPerformEdit, kY}, {Call::kEndEdit, kX},   {Call::kEndEdit, kY}};
  EXPECT_EQ(calls, expected);
  const auto edits = mHandler->EventsOf(Call::kPerformEdit);
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_DOUBLE_EQ(edits[1].value, 0.7);
}

TEST_F(IControlLinksTest, AHostChangeOfTheAuxiliaryParameterReachesTheControlAndRedrawsIt) {
  DrawAll();
  EXPECT_EQ(mPlug->setParamNormalized(kY, 0.25), Steinberg::kResultOk);
  EXPECT_DOUBLE_EQ(mPad->GetAuxParamValue(0), 0.25);
  EXPECT_EQ(DirtyArea(), mPad->GetRECT());
  // A parameter the control is not bound to leaves it alone.
  DrawAll();
  mPad->SetAuxParamValueFromPlug(5, 0.9);
  EXPECT_EQ(mPad->GetAuxParamIdx(5), -1);
  EXPECT_DOUBLE_EQ(mPad->GetAuxParamValue(0), 0.25);
}

// Host changes reach a control through the list of each parameter's
// controls, made again when a control leaves or gains a parameter.
TEST_F(IControlLinksTest, HostChangesFollowTheControlsThatAreAttachedNow) {
  // An auxiliary parameter added after the attach: the pad now follows Pan twice.
  ASSERT_TRUE(mPad->AddAuxParam(kX));
  EXPECT_EQ(mPlug->setParamNormalized(kX, 0.75), Steinberg::kResultOk);
  EXPECT_DOUBLE_EQ(mPad->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(mPad->GetAuxParamValue(1), 0.75);
  // A detached control is left alone.
  mGraphics->DetachControl(mPad);
  EXPECT_EQ(mPlug->setParamNormalized(kX, 0.25), Steinberg::kResultOk);
  EXPECT_EQ(mPlug->setParamNormalized(kY, 0.25), Steinberg::kResultOk);
  EXPECT_DOUBLE_EQ(mPad->GetValue(), 0.75);
  EXPECT_DOUBLE_EQ(mPad->GetAuxParamValue(0), 0.5);  // Depth's default
  mGraphics->AttachControl(mPad);
  EXPECT_EQ(mPlug->setParamNormalized(kY, 0.4), Steinberg::kResultOk);
  EXPECT_DOUBLE_EQ(mPad->GetAuxParamValue(0), 0.4);
}

TEST_F(IControlLinksTest, DisplaysShowTheParametersValueAndName) {
  mPad->SetValDisplayControl(mValueDisplay);
  mPad->SetNameDisplayControl(mNameDisplay);
  EXPECT_EQ(mPad->GetValDisplayControl(), mValueDisplay);
  EXPECT_STREQ(mValueDisplay->GetTextString(), "0.00");
  EXPECT_STREQ(mNameDisplay->GetTextString(), "Pan");

  Drag(25, 0);
  EXPECT_STREQ(mValueDisplay->GetTextString(), "0.50");

  // From the host the text follows on the editor's next tick, and the display is redrawn with the control.
  DrawAll();
  EXPECT_EQ(mPlug->setParamNormalized(kX, 0.25), Steinberg::kResultOk);
  EXPECT_STREQ(mValueDisplay->GetTextString(), "0.50");
  EXPECT_EQ(DirtyArea(), mPad->GetRECT().Union(mValueDisplay->GetRECT()));
  EXPECT_STREQ(mValueDisplay->GetTextString(), "-0.50");
}

TEST_F(IControlLinksTest, TheValueDisplayCarriesTheParametersUnit) {
  RecordingControl* depth = new RecordingControl(mPlug, IRECT(0, 60, 10, 70), kY);
  mGraphics->AttachControl(depth);
  depth->SetValDisplayControl(mValueDisplay);
  mGraphics->UpdateControlsFromParams();
  DirtyArea();
  EXPECT_STREQ(mValueDisplay->GetTextString(), "50 %");
}

}  // namespace
