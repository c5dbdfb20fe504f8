#pragma once
// The desktop graphics class under the kit's name: the editor object that the
// plug-in makes. Resources come from the bundle named by mBundleID; the
// on-screen view attaches as mGraphicsCocoa while the editor is open.

#include "platform/iplug/IGraphics.h"
#include "platform/wdl/heapbuf.h"
#include "platform/wdl/wdlstring.h"

class IGraphicsCocoa_vMurrel_vst3;

// The colour space of the screen blits: our drawing layer's device RGB.
struct IColorSpace {
  enum EModel { kDeviceRGB };
  EModel mModel = kDeviceRGB;
};

class IGraphicsMac : public IGraphics {
 public:
  IGraphicsMac(IPlugBase* plug, int w, int h, int fps = 0);

  // The draw bitmap onto the open view (into *pR when partial); false while
  // no view is open.
  bool DrawScreen(IRECT* pR, bool partial) override;
  void EndUserInput() override;
  // The view is flagged as resizing while the surfaces are replaced, then takes the new size.
  void Resize(int w, int h) override;
  const char* GetGUIAPI() override { return "Cocoa GUI"; }
  // zenity or kdialog (platform/os/DesktopMessageBox.h); it needs no open view.
  // An unknown type shows OK alone.
  int ShowMessageBox(const char* text, const char* caption, int type) override;
  // Text entry lives in the view; without an open view nothing opens.
  // Shown by the open view; false without one.
  bool CreateIPopupMenu(const IPopupMenu* pMenu, const IRECT* pAreaRect, const IText* pText,
                        std::function<void(int)> onChosen) override;
  void CreateTextEntry(IControl* pControl, const IText* pText, const IRECT* pTextRect, const char* str,
                       IParam* pParam) override;
  void HostPath(WDL_String* pPath) override;
  void PluginPath(WDL_String* pPath) override;
  // XDG_DESKTOP_DIR as the desktop's xdg-user-dir tells it, else ~/Desktop.
  void DesktopPath(WDL_String* pPath) override;
  // "<bundle>/Contents/Resources/<name>.<type>", where name is the last path
  // component without its extension and type the text after the last "."
  // (the whole name when there is no "."); pOut unchanged when no such file.
  void GetResourcePath(WDL_String* pOut, const char* fileName) override;
  // XDG_DATA_HOME (~/.local/share); with isSystem the first of XDG_DATA_DIRS.
  void AppSupportPath(WDL_String* pPath, bool isSystem = false) override;
  // XDG_CONFIG_HOME (~/.config).
  void SandboxSafeAppSupportPath(WDL_String* pPath) override;
  // The desktop's chooser (platform/os/FilePrompt.h); it needs no open view.
  void PromptForFile(WDL_String* pFilename, EFileAction action = kFileOpen, WDL_String* pDir = nullptr,
                     const char* extensions = "") override;
  // No colour dialog on this platform.
  bool PromptForColor(IColor*, const char* = "") override { return false; }
  bool OpenURL(const char* url) override;
  // pParent is an IX11Parent; a view already open is closed first.
  void* OpenWindow(void* pParent) override;
  void* OpenWindow(void*, void*) override { return nullptr; }
  // The view opened into a window of the host's own (an IX11Parent), closed by RemoveSubWindow.
  void AttachSubWindow(void* hostWindow) override;
  void RemoveSubWindow() override;
  // Tooltips and a hidden cursor go with the view.
  void CloseWindow() override;
  void* GetWindow() override;
  // The CLIPBOARD selection through the view's connection; false without an open view.
  bool GetTextFromClipboard(WDL_String* pStr) override;
  // Closes the view first.
  ~IGraphicsMac() override;
  void HideMouseCursor() override;
  void ShowMouseCursor() override;
  void UpdateTooltips() override;
  // The default screen of the X display; false when there is no display.
  bool GetScreenSize(int* pWidth, int* pHeight) override;
  // PNG resources only, found by name as the resource of type "png".
  LICE_IBitmap* OSLoadBitmap(int id, const char* name) override;

  void SetBundleID(const char* bundleID) { mBundleID.Set(bundleID); }
  const char* GetBundleID() const { return mBundleID.Get(); }

 protected:
  IGraphicsCocoa_vMurrel_vst3* mGraphicsCocoa = nullptr;
  WDL_String mBundleID{"", 128};
  IColorSpace* mColorSpace = nullptr;
  WDL_HeapBuf mRetinaBuf{4096};
  void* mHostSubWindow = nullptr;
};
