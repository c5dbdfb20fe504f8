#pragma once
// The editor's view on X11: a child window of the host's window (XEmbed
// aware) on a display connection of its own. It lives from the kit's
// OpenWindow to its CloseWindow (or the editor's destruction) and runs
// entirely on the host's run loop: the connection's events through an event
// handler, the redraw and idle timer every 1/fps seconds through a timer; no
// thread of its own. The class keeps the name that the editor registers.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/lice/lice.h"
#include "platform/wdl/heapbuf.h"

// The X types of this header, declared as Xlib declares them, so that users
// of the view do not get Xlib's macros (Bool, None, Status, ...).
typedef struct _XDisplay Display;
union _XEvent;
struct _XGC;
using XWindowId = unsigned long;

namespace Steinberg {
namespace Linux {
class IRunLoop;
}
}  // namespace Steinberg

class IControl;
class IGraphics;
class IParam;
class IPopupMenu;
class IPopupMenuView;
class ITextEntry;
class ITooltip;
class RunLoopHandler;
class WDL_String;

// What IGraphics::OpenWindow opens into on this platform.
struct IX11Parent {
  XWindowId mWindow = 0;  // the host's window
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  double mScale = 1.0;  // the host's content scale factor
};

class IGraphicsCocoa_vMurrel_vst3 {
 public:
  // Null when there is no X display, the parent is no window, the display
  // cannot take the editor's pixels, or the run loop refuses the handlers.
  static IGraphicsCocoa_vMurrel_vst3* Open(IGraphics* pGraphics, const IX11Parent& parent);
  // Closes the view: it lets go of the host's run loop and window at once.
  // Closed from inside a call that the host made into it (a host that removes
  // the view from a call the editor made to it), the view itself goes when
  // that call has returned.
  static void Close(IGraphicsCocoa_vMurrel_vst3* pView);
  // Unregisters both handlers first, then destroys the window and closes the display.
  ~IGraphicsCocoa_vMurrel_vst3();
  IGraphicsCocoa_vMurrel_vst3(const IGraphicsCocoa_vMurrel_vst3&) = delete;
  IGraphicsCocoa_vMurrel_vst3& operator=(const IGraphicsCocoa_vMurrel_vst3&) = delete;

  // The kit clears it when it closes the view; events then reach nothing.
  void SetGraphics(IGraphics* pGraphics) { mGraphics = pGraphics; }
  XWindowId GetWindow() const { return mWindow; }
  Display* GetDisplay() const { return mDisplay; }

  // Device pixels per editor pixel: 2 on a high-density display (a content
  // scale above 1.9), else 1.
  int PixelScale() const { return mScale > 1.9 ? 2 : 1; }
  // The window takes the size of the new scale and is drawn anew.
  void SetScale(double scale);

  // Puts the bitmap into dest (editor pixels); doubled through pRetinaBuf on
  // a high-density display. An open text entry stays on top.
  bool PutBitmap(LICE_IBitmap* pBitmap, const IRECT& dest, WDL_HeapBuf* pRetinaBuf);

  // The window's size in editor pixels, under the editor lock.
  void setFrameSize(int w, int h);
  void setIsResizing(bool resizing) { mIsResizing = resizing; }
  // True once the host destroyed its window (and ours inside it) while the
  // view was still open: nothing is drawn any more.
  bool IsWindowGone() const { return mWindowGone; }

  // The value prompt over pTextRect; a prompt that is already open is cancelled first.
  void CreateTextEntry(IControl* pControl, const IText* pText, const IRECT* pTextRect, const char* str,
                       IParam* pParam);
  // Cancels a running text entry or pop-up menu.
  void endUserInput();
  const ITextEntry* GetTextEntry() const { return mTextEntry.get(); }

  // A pop-up menu over area, drawn in text's font and text-entry colours; a
  // prompt or menu that is already open is cancelled first. It stays open
  // while the host's loop runs: onChosen receives the index of the item the
  // user picks (click, or arrows and Enter) after the menu has closed, and is
  // dropped unused on Escape, a click outside, or the view's end.
  void CreatePopupMenu(const IPopupMenu& menu, const IText& text, const IRECT& area,
                       std::function<void(int)> onChosen);
  const IPopupMenuView* GetPopupMenu() const { return mPopupMenu.get(); }

  // The tooltip of the control under the pointer shows once the pointer has
  // rested there a while (while the editor's tooltips are enabled) and goes
  // when it moves, leaves, or a button is pressed.
  static constexpr int kTooltipDelayMs = 500;
  // Takes down a shown tooltip; the resting pointer brings the current one back.
  void UpdateTooltips();
  const ITooltip* GetTooltip() const { return mTooltip.get(); }

  // An empty pointer image over the window while hidden.
  void SetCursorHidden(bool hidden);
  // The last mouse position in editor pixels, and putting the pointer there.
  void GetMousePoint(int* pX, int* pY) const {
    *pX = mPrevX;
    *pY = mPrevY;
  }
  void WarpPointer(int x, int y);

  bool GetTextFromClipboard(WDL_String* pStr);

  // After a dialog that held the host's loop: the presses and keys that
  // reached the editor meanwhile are dropped, as a modal dialog swallows
  // them; the release of a button held when the dialog opened still comes.
  void DropInputDuringDialog();

  // Keys that the host hands to the view; true when the editor took them.
  bool OnHostKey(unsigned long keysym, unsigned state, const char* typed, bool pressed);

  static bool GetScreenSize(int* pWidth, int* pHeight);

  // Drag and drop as the parent offers it: a parent that answers the query
  // hands back a block whose data past its first 16 bytes goes to the
  // editor's drop catcher. X11 host windows answer no such query, so with no
  // answering parent the view answers null.
  using ParentDragOp = std::function<void*(void* sender, bool retGlob)>;
  void SetParentDragOp(ParentDragOp dragOp) { mParentDragOp = std::move(dragOp); }
  void* swellExtendedDragOp(void* sender, bool retGlob);

 private:
  // Held by every call from the host into the view: it traps a broken
  // connection, and the last one out deletes a closed view.
  class HostCall;

  IGraphicsCocoa_vMurrel_vst3(IGraphics* pGraphics, Display* display, double scale);
  bool Create(const IX11Parent& parent);
  // Unregisters both handlers and destroys the window.
  void LeaveHost();
  // Unregisters both handlers only.
  void LeaveRunLoop();
  // Xlib's end for a connection that the server dropped (a user's xkill of
  // the editor's window, say) is the end of the host's process: the view
  // stops its side instead and stays closed until the host removes it.
  static void OnConnectionLost(Display* display, void* pView);

  // Run-loop callbacks.
  void OnEvents();
  void OnTimer();
  void HandleEvent(union _XEvent* pEvent);
  // A press whose release went to another window (the host hid ours under
  // the press, which ends the server's grab) shows in the pointer's state of
  // a later event: its edit ends there.
  void ForgetLostReleases(unsigned state);
  // Mapped with all its ancestors. The server ends the grab of a press on a
  // window that stops being so, and the release goes elsewhere.
  bool WindowViewable();
  void OnExpose(union _XEvent* pEvent);
  void OnButtonPress(union _XEvent* pEvent);
  void OnButtonRelease(union _XEvent* pEvent);
  void OnMotion(union _XEvent* pEvent);
  void OnKeyEvent(union _XEvent* pEvent);
  // Answers whether the editor took the key; modifier keys are always taken.
  bool OnKey(unsigned long keysym, unsigned state, const char* typed, bool pressed);
  void OnXEmbedMessage(union _XEvent* pEvent);
  void OnDestroyNotify(union _XEvent* pEvent);
  // Runs X calls on our window inside an error trap; false, and the window
  // counts as gone, when the server refused them.
  template <class Calls>
  bool OnWindow(Calls calls);
  // Keys the editor does not take go to the host's window, unless they came from it.
  void PassKeyToParent(union _XEvent* pEvent);

  // Without memory a draw stops part way: the whole editor is drawn again on a
  // later tick of the timer.
  static void DrawOrRedrawLater(IGraphics* pGraphics, IRECT* pR);
  static void RedrawLater(IGraphics* pGraphics);
  // What an overlay (prompt, menu, tooltip) covered, drawn again once it is gone.
  void DrawUnderOverlay(IRECT under);

  // Device pixels at device position (x, y); false when the window is gone.
  bool PutPixels(const LICE_pixel* pixels, int w, int h, int span, int x, int y);

  //--- The overlays (IGraphicsCocoaOverlays.cpp).
  // Draws an overlay (text entry, menu, tooltip) over the editor's pixels at rect.
  void PutOverlay(LICE_MemBitmap* pBitmap, WDL_HeapBuf* pRetinaBuf, const IRECT& rect);
  // Puts the overlays that dest covers on top again.
  void RedrawOverlaysOver(const IRECT& dest);
  void DrawTextEntry();
  void DrawPopupMenu();
  // Closes the menu, redraws what lay under it and, with a chosen item, tells its owner.
  void ClosePopupMenu(int chosen);
  void DrawTooltip();
  void OnTimerTooltip();
  // Takes the tooltip down and redraws what lay under it.
  void CloseTooltip();
  void PointerRestsAt(int x, int y);
  // Closes the prompt and redraws what lay under it.
  void CloseTextEntry();
  bool OnTextEntryKey(unsigned long keysym, const char* typed);
  void OnPopupMenuKey(unsigned long keysym);
  // A press while the menu is open: picks the item under it or closes the menu.
  void OnPopupMenuPress(int x, int y);

  // The keyboard for an open prompt or menu.
  void RequestFocus();
  void EditorPoint(int deviceX, int deviceY, int* pX, int* pY) const;

  IGraphics* mGraphics;
  Display* mDisplay;
  XWindowId mWindow = 0;
  XWindowId mParent = 0;
  XWindowId mEmbedder = 0;  // set when an XEmbed embedder announced itself
  void* mVisual = nullptr;  // Xlib's Visual
  int mDepth = 0;
  struct _XGC* mGC = nullptr;
  unsigned long mXEmbedAtom = 0;
  double mScale;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  RunLoopHandler* mHandler = nullptr;
  bool mIsResizing = false;
  bool mWindowGone = false;
  int mHostCalls = 0;    // calls from the host into the view now running
  bool mClosed = false;  // closed while one of them ran

  int mPrevX = 0, mPrevY = 0;  // last mouse position, editor pixels
  // Click counting for double clicks: time, place and count of the last press.
  unsigned long mLastClickTime = 0;  // server milliseconds
  int mLastClickX = 0, mLastClickY = 0;
  int mClickCount = 0;
  unsigned mButtonsHeld = 0;  // bit b: button b pressed and not yet released
  IRECT mExposed;

  ParentDragOp mParentDragOp;
  std::unique_ptr<ITextEntry> mTextEntry;
  LICE_MemBitmap mTextEntryBitmap;
  WDL_HeapBuf mTextEntryRetinaBuf;

  std::unique_ptr<IPopupMenuView> mPopupMenu;
  std::function<void(int)> mOnMenuChosen;
  LICE_MemBitmap mPopupMenuBitmap;
  WDL_HeapBuf mPopupMenuRetinaBuf;
  // The menu took a press, so it takes the release that belongs to it too.
  bool mMenuOwnsButton = false;

  std::unique_ptr<ITooltip> mTooltip;
  LICE_MemBitmap mTooltipBitmap;
  WDL_HeapBuf mTooltipRetinaBuf;
  bool mPointerInside = false;
  // Set by a button press; the next move lets tooltips show again.
  bool mTooltipSuppressed = false;
  int mRestX = 0, mRestY = 0;
  uint64_t mRestSinceMs = 0;

  XWindowId mEmptyCursor = 0;
};
