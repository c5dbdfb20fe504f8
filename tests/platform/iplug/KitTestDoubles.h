/*
 * Replaces the host and the screen with plain fields that a test can read. Calls towards the host
 * become strings in RecordingPlug's list, while TestGraphics keeps the last menu, text entry and
 * file prompt it was asked for. Parameter changes travel from the plug-in to the attached editor
 * as they would in use. A menu choice is completed only when the test calls PickFromMenu, and a
 * file prompt's answer has to be set before the prompt.
 */
#pragma once
// Stand-ins for the kit's tests: a plug-in base that records what the editor
// asks of it, an editor object without a screen, and a control that records
// the events it is given.

#include <string>
#include <vector>

#include "platform/iplug/IControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IPopupMenu.h"

// Notifications of all kinds share one list, so a test can compare a whole edit with, for example,
// "begin 1", "inform 1", "end 1".
class RecordingPlug : public IPlugBase {
 public:
  // Parameter 0 is "Gain"; the others are left for the test to set up.
  explicit RecordingPlug(EAPI api = kAPIVST3, int nParams = 1)
      : IPlugBase(nParams, "1-1", 0, "Test", "Test", "Tester", 0x10000, 0x74657374, 0x74737420, 0, false, false,
                  false, api) {
    // Needs nParams of at least 1, since parameter 0 is set up without a check.
    GetParam(0)->InitDouble("Gain", 0.0, -60.0, 60.0, 0.1, "dB");
  }

  bool GetTime(ITimeInfo*) override { return false; }
  void BeginInformHostOfParamChange(int idx) override { Record("begin " + std::to_string(idx)); }
  // The value is not logged; a test reads it from the parameter.
  void InformHostOfParamChange(int idx, double) override { Record("inform " + std::to_string(idx)); }
  void EndInformHostOfParamChange(int idx) override { Record("end " + std::to_string(idx)); }
  void InformHostOfProgramChange() override {}
  bool PopupHostContextMenuForParam(int idx, int x, int y) override {
    // Answers true, as if the host had opened its menu. Parameter 0 at (10, 20) is logged as "menu
    // 0 10 20".
    Record("menu " + std::to_string(idx) + " " + std::to_string(x) + " " + std::to_string(y));
    return true;
  }
  void PreResizeGUI() override {}
  void ResizeGraphics(int, int) override {}
  // As a plug-in does: the editor follows the parameter.
  void OnParamChange(int idx) override {
    // There is no editor until one is attached. The value passed is the plain one, and the false
    // says that it is not normalized.
    if (GetGUI()) GetGUI()->SetParameterFromPlug(idx, GetParam(idx)->Value(), false);
  }

  void Record(const std::string& event) { mEvents.push_back(event); }
  std::vector<std::string> mEvents;
};

class TestGraphics : public IGraphics {
 public:
  explicit TestGraphics(IPlugBase* plug, int w = 200, int h = 100) : IGraphics(plug, w, h) {}

  using IGraphics::OpenWindow;

  bool DrawScreen(IRECT*, bool) override {
    ++mScreenBlits;
    return true;
  }
  void EndUserInput() override {}
  // Every question is answered with Cancel.
  int ShowMessageBox(const char*, const char*, int) override { return kIDCANCEL; }
  // Keeps the menu open until the test picks from it (PickFromMenu).
  bool CreateIPopupMenu(const IPopupMenu* pMenu, const IRECT*, const IText*,
                        std::function<void(int)> onChosen) override {
    // A copy, so the test can inspect the items after the caller's menu is gone.
    mMenu = *pMenu;
    // Opening another menu before a pick replaces the waiting callback without calling it.
    mOnMenuChosen = std::move(onChosen);
    ++mMenusOpened;
    return true;
  }
  void PickFromMenu(int idx) {
    // The callback is moved out and the member cleared before the call. A callback that opens a
    // further menu then keeps its new callback, and a second pick without a new menu does nothing.
    // The explicit nullptr is needed because a moved-from std::function has no specified state.
    std::function<void(int)> onChosen = std::move(mOnMenuChosen);
    mOnMenuChosen = nullptr;
    if (onChosen) onChosen(idx);
  }
  void CreateTextEntry(IControl* pControl, const IText*, const IRECT*, const char* str, IParam*) override {
    mTextEntryControl = pControl;
    // The text is copied, but str must not be null: it is assigned to a std::string.
    mTextEntryText = str;
  }
  void HostPath(WDL_String*) override {}
  void PluginPath(WDL_String*) override {}
  void DesktopPath(WDL_String*) override {}
  void GetResourcePath(WDL_String*, const char*) override {}
  void AppSupportPath(WDL_String*, bool) override {}
  void SandboxSafeAppSupportPath(WDL_String*) override {}
  // Records the request and answers mPromptAnswer.
  void PromptForFile(WDL_String* pFilename, EFileAction action, WDL_String* pDir,
                     const char* extensions) override {
    ++mFilePrompts;
    mPromptAction = action;
    // "(none)" keeps a null argument apart from an empty string.
    mPromptDir = pDir ? pDir->Get() : "(none)";
    mPromptExtensions = extensions ? extensions : "(none)";
    // With mPromptAnswer left empty, the file name comes back empty.
    pFilename->Set(mPromptAnswer.c_str());
  }
  bool PromptForColor(IColor*, const char*) override { return false; }
  bool OpenURL(const char*) override { return false; }
  void* OpenWindow(void*) override { return nullptr; }
  void CloseWindow() override {}
  void* GetWindow() override { return nullptr; }
  bool GetTextFromClipboard(WDL_String*) override { return false; }
  void UpdateTooltips() override { ++mTooltipUpdates; }
  bool GetScreenSize(int*, int*) override { return false; }
  LICE_IBitmap* OSLoadBitmap(int, const char*) override { return nullptr; }

  int mScreenBlits = 0;
  int mMenusOpened = 0;
  IPopupMenu mMenu;
  std::function<void(int)> mOnMenuChosen;
  int mTooltipUpdates = 0;
  int mFilePrompts = 0;
  // Says something only once mFilePrompts is above 0, because kFileOpen is also a possible
  // request.
  EFileAction mPromptAction = kFileOpen;
  std::string mPromptDir, mPromptExtensions, mPromptAnswer;
  IControl* mTextEntryControl = nullptr;
  std::string mTextEntryText;
};

// Several controls can share one log; each entry starts with the control's name, so the order of
// events between controls can be checked.
class RecordingControl : public IControl {
 public:
  RecordingControl(IPlugBase* plug, const IRECT& rect, int paramIdx = -1,
                   std::vector<std::string>* log = nullptr, const char* name = "control")
      : IControl(plug, &rect, paramIdx), mLog(log), mName(name) {}

  void OnMouseDown(int x, int y, IMouseMod* pMod) override {
    // Logged before the base class runs, so anything the base sets off comes later in the log. The
    // other mouse overrides do not call the base.
    Record("down");
    IControl::OnMouseDown(x, y, pMod);
  }
  void OnMouseUp(int, int, IMouseMod*) override { Record("up"); }
  void OnMouseDrag(int, int, int dX, int dY, IMouseMod*) override {
    // Only the movement is logged, not the position: 3 right and 2 up gives "drag 3 -2".
    Record("drag " + std::to_string(dX) + " " + std::to_string(dY));
  }
  void OnMouseWheel(int, int, IMouseMod*, double) override { Record("wheel"); }
  bool OnKeyDown(int, int, int key, IMouseMod*) override {
    Record("key " + std::to_string(key));
    // By default the key is logged but reported as not taken.
    return mTakesKeys;
  }
  void OnGUIIdle() override { ++mIdleCalls; }
  void OnDrop(void* data) override { mDropped = data; }
  bool Draw(IGraphics*) override {
    ++mDraws;
    return true;
  }
  LICE_IBitmap* GetDirectBitmap(bool) override { return nullptr; }
  void DirectBitmapHook() override {}

  // The time of the last mouse-down, as if it had come elapsedMs ago.
  void SetLastMouseDownAgo(uint64_t now, uint64_t elapsedMs) { mLastMouseDownTime = now - elapsedMs; }
  // Stores the value and does nothing else: no redraw is requested and the plug-in is not told.
  void SetValue(double value) { mValue.store(value); }

  // Belongs to the caller and must outlive the control; null turns logging off.
  std::vector<std::string>* mLog;
  std::string mName;
  bool mTakesKeys = false;
  int mIdleCalls = 0;
  int mDraws = 0;
  void* mDropped = nullptr;

 private:
  void Record(const std::string& event) {
    if (mLog) mLog->push_back(mName + " " + event);
  }
};
