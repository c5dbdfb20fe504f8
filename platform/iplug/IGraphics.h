#pragma once
// The kit's editor object. The plug-in base owns one (IPlugBase::mGraphics)
// once the plug-in attaches it; it owns its controls, draws them into its
// draw bitmap and routes the view's mouse, wheel, key and drop events to them.
//
// Locks: the editor lock (mMutex) is held for every draw and resize; routing,
// dirty collection and the plug-in's value pushes take no editor lock (the
// controls hand pushed values over through atomics, see IControl.h).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/wdl/mutex.h"
#include "platform/wdl/ptrlist.h"
#include "platform/wdl/wdlstring.h"

class IControl;
class IPopupMenu;
class IParam;
class IPlugBase;
class LICE_CachedFont;

class IGraphics {
 public:
  IGraphics(IPlugBase* plug, int w, int h, int fps = 0);
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  //--- Platform operations, in the order of the kit's virtual table.
  // Puts the draw bitmap on screen: the whole editor, or into *pR when partial.
  virtual bool DrawScreen(IRECT* pR, bool partial) = 0;
  // pR keeps its left and top and takes the text's width and height.
  virtual bool MeasureIText(const IText* pText, const char* str, IRECT* pR);
  // Cancels a running text entry.
  virtual void EndUserInput() = 0;
  // Under the editor lock: every control goes, the surfaces are made anew.
  virtual void Resize(int w, int h);
  virtual bool WindowIsOpen() { return GetWindow() != nullptr; }
  virtual const char* GetGUIAPI() { return ""; }
  // A desktop dialog with the buttons of type (kMB...); answers the button
  // pressed (kID...), the one that backs out when no dialog could be shown.
  virtual int ShowMessageBox(const char* text, const char* caption, int type) = 0;
  // Opens pMenu as a pop-up over pAreaRect in pText's font and text-entry
  // colours. It stays open while the host's loop runs: onChosen receives
  // the chosen item's index later, and never runs when the menu is cancelled
  // or the view closes. False when there is no view to show it in.
  virtual bool CreateIPopupMenu(const IPopupMenu* pMenu, const IRECT* pAreaRect, const IText* pText,
                                std::function<void(int)> onChosen) = 0;
  // Opens a text entry over pTextRect for the control's parameter.
  virtual void CreateTextEntry(IControl* pControl, const IText* pText, const IRECT* pTextRect,
                               const char* str, IParam* pParam) = 0;
  // Folders without a trailing "/"; empty when there is none.
  // The host program's file.
  virtual void HostPath(WDL_String* pPath) = 0;
  // The folder that holds the plug-in's bundle.
  virtual void PluginPath(WDL_String* pPath) = 0;
  virtual void DesktopPath(WDL_String* pPath) = 0;
  // Full path of a bundle resource into pOut; pOut unchanged when there is none.
  virtual void GetResourcePath(WDL_String* pOut, const char* fileName) = 0;
  // The bundle's resource folder without a trailing "/", or "".
  virtual void GetResourceDir(WDL_String* pOut);
  // The user's (or, with isSystem, the machine's) folder for application data.
  virtual void AppSupportPath(WDL_String* pPath, bool isSystem = false) = 0;
  // A folder of the user's that the plug-in may always write to.
  virtual void SandboxSafeAppSupportPath(WDL_String* pPath) = 0;
  // Asks the user for a file to open or save, starting in *pDir when it names
  // a folder (pDir may be null); extensions such as "wav aif" filter the
  // list. pFilename receives the chosen path, or "" when none was chosen;
  // *pDir then becomes the chosen file's folder.
  virtual void PromptForFile(WDL_String* pFilename, EFileAction action = kFileOpen,
                             WDL_String* pDir = nullptr, const char* extensions = "") = 0;
  virtual bool PromptForColor(IColor* pColor, const char* prompt = "") = 0;
  // Hands an http, https, file or mailto address to the desktop; false for
  // any other address or when the opener could not be started.
  virtual bool OpenURL(const char* url) = 0;
  // The on-screen view inside the host's window (pParent: the platform's parent
  // record); null when it cannot be opened.
  virtual void* OpenWindow(void* pParent) = 0;
  // The kit's form for a window and a control; no editor here opens that way.
  virtual void* OpenWindow(void*, void*) { return nullptr; }
  virtual void AttachSubWindow(void*) {}
  virtual void RemoveSubWindow() {}
  virtual void CloseWindow() = 0;
  // The open view, or null.
  virtual void* GetWindow() = 0;
  // The desktop's clipboard text (UTF-8) into pStr; false, pStr unchanged, when there is none.
  virtual bool GetTextFromClipboard(WDL_String* pStr) = 0;
  virtual ~IGraphics();
  // While hidden the pointer shows nowhere over the editor; showing it puts
  // it back where it was hidden.
  virtual void HideMouseCursor();
  virtual void ShowMouseCursor();
  // Tooltips follow the controls' texts and the enable flag.
  virtual void UpdateTooltips() = 0;
  virtual bool GetScreenSize(int* pWidth, int* pHeight) = 0;
  virtual LICE_IBitmap* OSLoadBitmap(int id, const char* name) = 0;

  // Message box types and answers, with the desktop's usual numbers.
  enum EMessageBoxType {
    kMB_OK = 0,
    kMB_OKCANCEL = 1,
    kMB_YESNOCANCEL = 3,
    kMB_YESNO = 4,
    kMB_RETRYCANCEL = 5
  };
  enum EMessageBoxResult { kIDOK = 1, kIDCANCEL = 2, kIDRETRY = 4, kIDYES = 6, kIDNO = 7 };

  void EnableTooltips(bool enable);
  bool TooltipsEnabled() const { return mEnableTooltips; }
  bool IsCursorHidden() const { return mCursorHidden; }
  void GetHiddenMousePoint(int* pX, int* pY) const {
    *pX = mHiddenMousePointX;
    *pY = mHiddenMousePointY;
  }

  IPlugBase* GetPlug() const { return mPlug; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  LICE_IBitmap* GetDrawBitmap() const { return mDrawBitmap; }
  WDL_Mutex* GetMutex() { return &mMutex; }

  // Makes the draw surfaces; the plug-in base calls it when it attaches the editor.
  void PrepDraw();

  //--- Controls.
  // The background goes to the back as control 0; when the list cannot grow,
  // std::bad_alloc is thrown.
  void AttachBackground(int id, const char* name);
  // Appends the control (frontmost); answers its index, or -1 when the list could not grow.
  int AttachControl(IControl* pControl);
  void AttachControlAtFront(IControl* pControl);
  // Takes the control out of the list without deleting it.
  void DetachControl(IControl* pControl);
  int NControls() const { return mControls.GetSize(); }
  IControl* GetControl(int idx) const { return mControls.Get(idx); }
  // Owned like the controls; not attached to the list.
  void SetKeyCatcher(IControl* pControl);
  void SetDropCatcher(IControl* pControl);
  // Sees the mouse events first; not owned.
  void SetMouseListener(IControl* pControl) { mMouseListener = pControl; }
  void SetStrictDrawing(bool strict) { mStrict = strict; }
  // Mouse moves reach the controls (OnMouseOver, OnMouseOut) only while this is on.
  void HandleMouseOver(bool canHandle) { mHandleMouseOver = canHandle; }

  //--- Parameters.
  // Pushes a value into every control bound to paramIdx; any thread, under the plug-in lock.
  void SetParameterFromPlug(int paramIdx, double value, bool normalized);
  // Finds each parameter's controls again; under the plug-in lock, off the
  // audio thread. The control list does it whenever it changes, a control
  // when it gains an auxiliary parameter.
  void IndexControlsByParam();
  // Every control's value from its parameter, and its default from the parameter's default.
  void UpdateControlsFromParams();
  // The value prompt: a list value's display texts in a pop-up menu, any
  // other value in a text entry.
  void PromptUserInput(IControl* pControl, IParam* pParam, const IRECT* pTextRect);

  //--- Drawing, on the editor's thread.
  // Draws the controls that need it under the editor lock and puts them on screen.
  bool Draw(IRECT* pR);
  bool DrawDirectBitmaps();
  // Grows *pR by every dirty control; every second call gives each control its idle call.
  bool IsDirty(IRECT* pR);

  // A process-wide cache by identifier: an image is read once for all editors.
  IBitmap LoadIBitmap(int id, const char* name, int nStates = 1, bool framesAreHorizontal = false);
  // Places that wait on a measurement (texts fitted to their width) are
  // settled now, with the fonts they need.
  void SettleControlPlaces();
  // Frame bmpState (from 1; below 2 the first) of the strip, clipped to the area being drawn.
  bool DrawBitmap(const IBitmap* pBitmap, const IRECT* pR, int bmpState = 1,
                  const IChannelBlend* pBlend = nullptr);
  bool FillIRect(const IColor* pColor, const IRECT* pR, const IChannelBlend* pBlend = nullptr);
  // With measure, draws nothing: pR keeps its left and top and takes the text's width and height.
  bool DrawIText(const IText* pText, const char* str, IRECT* pR, bool measure = false);

  //--- Input routing, on the editor's thread.
  void OnMouseDown(int x, int y, IMouseMod* pMod);
  void OnMouseUp(int x, int y, IMouseMod* pMod);
  void OnMouseDrag(int x, int y, IMouseMod* pMod);
  bool OnMouseDblClick(int x, int y, IMouseMod* pMod);
  bool OnMouseOver(int x, int y, IMouseMod* pMod);
  void OnMouseOut();
  void OnMouseWheel(int x, int y, IMouseMod* pMod, double d);
  bool OnKeyDown(int x, int y, int key, IMouseMod* pMod);
  void OnDrop(void* data);
  // The frontmost control under (x, y) that takes the mouse, or -1.
  int GetMouseControlIdx(int x, int y, bool mo = false);
  int GetParamIdxForPTAutomation(int x, int y);
  int GetMouseCapture() const { return mMouseCapture; }
  void ReleaseMouseCapture();
  // For a view that closes before the release comes: ends the host edit that
  // the press began and releases the capture.
  void CancelMouseInteraction();

 protected:
  WDL_Mutex mMutex;
  WDL_PtrList<IControl> mControls;
  IPlugBase* mPlug;
  IRECT mDrawRECT;
  bool mCursorHidden = false;
  int mHiddenMousePointX = -1, mHiddenMousePointY = -1;
  LICE_IBitmap* mDrawBitmap = nullptr;
  LICE_IBitmap* mTmpBitmap = nullptr;
  int mWidth, mHeight;
  int mFPS;
  int mIdleTicks = 0;
  int mMouseCapture = -1, mMouseOver = -1;
  int mMouseX = 0, mMouseY = 0;
  int mLastClickedParam = -1;
  // The parameters whose host edits a press began and its release ends.
  WDL_TypedBuf<int> mEditParams;
  bool mHandleMouseOver = false;
  bool mStrict = true;
  bool mEnableTooltips = false, mShowControlBounds = false;
  IControl* mKeyCatcher = nullptr;
  IControl* mDropCatcher = nullptr;
  IControl* mMouseListener = nullptr;

 private:
  // The controls bound to each parameter, as their own parameter (aux -1) or
  // an auxiliary one, in the order of the list: every parameter change of
  // every block is pushed to them, with the editor closed too, so the push
  // does not search every control.
  struct BoundControl {
    IControl* control;
    int auxParamIdx;
  };
  std::vector<std::vector<BoundControl>> mControlsByParam;
  // The stored images that the controls draw, kept while the editor lives.
  std::shared_ptr<void> mKeptImages;
  // The plug-in pushes values into the controls from the audio thread under
  // its lock alone (SetParameterFromPlug), so the control list changes only
  // under that lock too. The plug-in never takes the editor lock, so taking
  // its lock inside the editor lock cannot deadlock.
  WDL_Mutex* PlugLock() const;
  // The control that a router acts on: the captured one, else the hit one; -1 for none.
  int CapturedOrHit(int x, int y, bool mo);
  // Host edits of a control's parameter and its auxiliary ones: those of at
  // most one press are open at a time.
  void BeginEdits(IControl* pControl);
  void EndEdits();
  void DrawControl(IControl* pControl);
  // The three ways of Draw, each drawing controls and setting them clean.
  // Strict drawing: every shown control that meets area.
  void DrawControlsMeeting(const IRECT& area);
  // A dirty background: the background and every shown control.
  void DrawAllControls();
  // Each dirty control other than the background, with every shown control
  // that meets it drawn again over or under it.
  void DrawDirtyControls();
  // Where a control is drawn: its box and whatever its last drawing covered.
  static IRECT DrawArea(const IControl* pControl);
  LICE_CachedFont* CachedFont(const IText* pText);

  std::map<std::string, std::unique_ptr<LICE_CachedFont>> mFonts;
  // What the drawing calls of the control being drawn covered, unclipped.
  IRECT mDrawnExtent;
};
