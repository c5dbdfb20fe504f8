#include "platform/iplug/IGraphicsCocoa.h"
// Before Xlib's headers: their macros (Bool) clash with the kit's names.
#include "platform/iplug/IPlugBase.h"

#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/iplug/IControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IPopupMenuView.h"
#include "platform/iplug/ITextEntry.h"
#include "platform/iplug/ITooltip.h"
#include "platform/iplug/X11Keys.h"
#include "platform/os/RunLoopHandler.h"
#include "platform/os/X11Blit.h"
#include "platform/os/X11Clipboard.h"
#include "platform/os/X11ErrorTrap.h"
#include "platform/wdl/mutex.h"

namespace {

// The desktop's double click: a second press within this time and distance
// of the first (the defaults of the common toolkits; X itself keeps none).
constexpr Time kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 5;

// XEmbed protocol messages and flags.
constexpr long kXEmbedEmbeddedNotify = 0;
constexpr long kXEmbedRequestFocus = 3;
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;

// The parent's drop block starts with a header of its own; the drop catcher
// gets what follows it.
constexpr int kDropBlockHeaderBytes = 16;

Visual* VisualOf(void* visual) { return static_cast<Visual*>(visual); }

// The keysym of a key press as the editor reads it: with Shift, Caps Lock and
// Num Lock applied, every other modifier ignored.
KeySym EditorKeysym(const XKeyEvent& key) {
  XKeyEvent event = key;
  event.state &= ShiftMask | LockMask | Mod2Mask;
  char text[8];
  KeySym keysym = NoSymbol;
  XLookupString(&event, text, sizeof(text), &keysym, nullptr);
  return keysym;
}

// The text a key press types, as UTF-8. X's own lookup answers in Latin-1
// and drops every other character, so the text comes from the keysym; only
// the control characters that X makes of keys held with Control stay X's.
void TypedText(XKeyEvent* pKey, char* out, int size) {
  char latin1[16] = {};
  KeySym keysym = NoSymbol;
  const int n = XLookupString(pKey, latin1, sizeof(latin1), &keysym, nullptr);
  const unsigned char first = static_cast<unsigned char>(latin1[0]);
  if (n == 1 && (first < 0x20 || first == 0x7F)) {
    out[0] = latin1[0];
    out[1] = '\0';
  } else if (xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(keysym), out, static_cast<size_t>(size)) <= 0) {
    out[0] = '\0';
  }
}

unsigned ButtonBit(unsigned button) { return button < 32 ? 1u << button : 0u; }

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            StructureNotifyMask | FocusChangeMask;

// A pointer image with no visible pixel.
Cursor MakeEmptyCursor(Display* display, Window window) {
  char bits[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(display, window, bits, 1, 1);
  if (!blank) return None;
  XColor black{};
  const Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor;
}

}  // namespace

void IGraphicsCocoa_vMurrel_vst3::DrawOrRedrawLater(IGraphics* pGraphics, IRECT* pR) {
  try {
    pGraphics->Draw(pR);
  } catch (const std::bad_alloc&) {
    RedrawLater(pGraphics);
  }
}

void IGraphicsCocoa_vMurrel_vst3::RedrawLater(IGraphics* pGraphics) {
  if (pGraphics->NControls() > 0) pGraphics->GetControl(0)->SetDirty(false);
}

void IGraphicsCocoa_vMurrel_vst3::DrawUnderOverlay(IRECT under) {
  if (mGraphics) DrawOrRedrawLater(mGraphics, &under);
  XFlush(mDisplay);
}

class IGraphicsCocoa_vMurrel_vst3::HostCall {
 public:
  explicit HostCall(IGraphicsCocoa_vMurrel_vst3* pView)
      : mView(pView), mPlug(pView->mGraphics ? pView->mGraphics->GetPlug() : nullptr),
        mConnectionTrap(pView->mDisplay) {
    ++mView->mHostCalls;
    if (mPlug) mPlug->HoldForEditorCall();
  }
  ~HostCall() {
    if (--mView->mHostCalls == 0 && mView->mClosed) delete mView;
    // Last: the host's last reference may have gone meanwhile, and the
    // plug-in's end closes a view still open.
    if (mPlug) mPlug->EndEditorCall();
  }
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

 private:
  IGraphicsCocoa_vMurrel_vst3* mView;
  IPlugBase* mPlug;
  // The host's loop is where a broken connection shows first.
  X11ConnectionTrap mConnectionTrap;
};

IGraphicsCocoa_vMurrel_vst3* IGraphicsCocoa_vMurrel_vst3::Open(IGraphics* pGraphics,
                                                               const IX11Parent& parent) {
  if (!pGraphics || !parent.mRunLoop || !parent.mWindow) return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  // Without memory the window stays closed, and nothing opened for it stays behind.
  IGraphicsCocoa_vMurrel_vst3* view = nullptr;
  try {
    view = new IGraphicsCocoa_vMurrel_vst3(pGraphics, display, parent.mScale);
  } catch (const std::bad_alloc&) {
    XCloseDisplay(display);
    return nullptr;
  }
  XSetIOErrorExitHandler(display, OnConnectionLost, view);
  bool created = false;
  try {
    created = view->Create(parent);
  } catch (const std::bad_alloc&) {
  }
  if (!created) {
    delete view;
    return nullptr;
  }
  return view;
}

IGraphicsCocoa_vMurrel_vst3::IGraphicsCocoa_vMurrel_vst3(IGraphics* pGraphics, Display* display, double scale)
    : mGraphics(pGraphics), mDisplay(display), mScale(scale) {}

template <class Calls>
bool IGraphicsCocoa_vMurrel_vst3::OnWindow(Calls calls) {
  if (mWindowGone) return false;
  // The host may destroy its window, and ours with it, at any time; we learn
  // of it only when its DestroyNotify is read.
  X11ErrorTrap trap(mDisplay);
  calls();
  if (!trap.Ok()) mWindowGone = true;
  return !mWindowGone;
}

bool IGraphicsCocoa_vMurrel_vst3::Create(const IX11Parent& parent) {
  mParent = parent.mWindow;
  Screen* screen = nullptr;
  {
    X11ErrorTrap trap(mDisplay);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(mDisplay, mParent, &attributes) || !trap.Ok()) return false;
    // The host's window need not be on the display's default screen, and a
    // window's visual and colormap must come from the screen it is on.
    screen = attributes.screen;
  }
  mVisual = DefaultVisualOfScreen(screen);
  mDepth = DefaultDepthOfScreen(screen);
  if (!IsDirectPixelVisual(VisualOf(mVisual), mDepth)) return false;

  const int ps = PixelScale();
  XSetWindowAttributes attributes{};
  attributes.colormap = DefaultColormapOfScreen(screen);
  attributes.border_pixel = 0;
  // No background: the server leaves exposed areas alone until we draw them.
  attributes.background_pixmap = None;
  attributes.event_mask = kEventMask;
  {
    X11ErrorTrap trap(mDisplay);
    mWindow = XCreateWindow(mDisplay, mParent, 0, 0, static_cast<unsigned>(mGraphics->Width() * ps),
                            static_cast<unsigned>(mGraphics->Height() * ps), 0, mDepth, InputOutput,
                            VisualOf(mVisual), CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask,
                            &attributes);
    if (!trap.Ok()) {
      mWindow = 0;
      return false;
    }
  }
  mXEmbedAtom = XInternAtom(mDisplay, "_XEMBED", False);
  const Atom infoAtom = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  const long info[2] = {kXEmbedVersion, kXEmbedMapped};
  const bool made = OnWindow([&] {
    XChangeProperty(mDisplay, mWindow, infoAtom, infoAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    mGC = XCreateGC(mDisplay, mWindow, 0, nullptr);
    // An XEmbed embedder maps us from the info above; other hosts expect us to.
    XMapWindow(mDisplay, mWindow);
  });
  if (!made) return false;

  mRunLoop = parent.mRunLoop;
  mRunLoop->addRef();
  mHandler = new RunLoopHandler([this] { OnEvents(); }, [this] { OnTimer(); });
  const Steinberg::Linux::TimerInterval interval =
      static_cast<Steinberg::Linux::TimerInterval>(1000 / mGraphics->FPS());
  return mRunLoop->registerEventHandler(mHandler, ConnectionNumber(mDisplay)) == Steinberg::kResultTrue &&
         mRunLoop->registerTimer(mHandler, interval) == Steinberg::kResultTrue;
}

void IGraphicsCocoa_vMurrel_vst3::Close(IGraphicsCocoa_vMurrel_vst3* pView) {
  if (!pView) return;
  if (pView->mHostCalls == 0) {
    // The host may remove the view before its loop has shown it a broken connection.
    X11ConnectionTrap trap(pView->mDisplay);
    delete pView;
    return;
  }
  // The calls still running find no editor and stop.
  pView->mGraphics = nullptr;
  pView->LeaveHost();
  pView->mClosed = true;
}

void IGraphicsCocoa_vMurrel_vst3::LeaveHost() {
  LeaveRunLoop();
  if (mWindow) OnWindow([this] { XDestroyWindow(mDisplay, mWindow); });
  mWindowGone = true;
}

void IGraphicsCocoa_vMurrel_vst3::LeaveRunLoop() {
  // Nothing of the host's may call into this object once it is closed.
  if (mRunLoop) {
    mRunLoop->unregisterTimer(mHandler);
    mRunLoop->unregisterEventHandler(mHandler);
    mRunLoop->release();
    mRunLoop = nullptr;
  }
  if (mHandler) {
    mHandler->Detach();
    mHandler->release();
    mHandler = nullptr;
  }
}

void IGraphicsCocoa_vMurrel_vst3::OnConnectionLost(Display*, void* pView) {
  IGraphicsCocoa_vMurrel_vst3* view = static_cast<IGraphicsCocoa_vMurrel_vst3*>(pView);
  // Xlib answers every later call on the connection at once, without the server.
  view->mWindowGone = true;
  // The connection's socket stays readable for good: the host's loop must stop watching it.
  view->LeaveRunLoop();
}

IGraphicsCocoa_vMurrel_vst3::~IGraphicsCocoa_vMurrel_vst3() {
  LeaveHost();
  mTextEntry.reset();
  // Closed with the view: its owner hears nothing.
  mPopupMenu.reset();
  mOnMenuChosen = nullptr;
  mTooltip.reset();
  if (mEmptyCursor) XFreeCursor(mDisplay, mEmptyCursor);
  if (mGC) XFreeGC(mDisplay, mGC);
  XCloseDisplay(mDisplay);
}

bool IGraphicsCocoa_vMurrel_vst3::GetScreenSize(int* pWidth, int* pHeight) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool ok = X11ScreenSize(display, pWidth, pHeight);
  XCloseDisplay(display);
  return ok;
}

void IGraphicsCocoa_vMurrel_vst3::EditorPoint(int deviceX, int deviceY, int* pX, int* pY) const {
  const int ps = PixelScale();
  *pX = deviceX / ps;
  *pY = deviceY / ps;
}

//--- Drawing.

bool IGraphicsCocoa_vMurrel_vst3::PutBitmap(LICE_IBitmap* pBitmap, const IRECT& dest,
                                            WDL_HeapBuf* pRetinaBuf) {
  if (!pBitmap) return false;
  const LICE_pixel* bits = pBitmap->getBits();
  const int rowSpan = pBitmap->getRowSpan(), height = pBitmap->getHeight(), width = pBitmap->getWidth();
  if (!bits || width <= 0 || height <= 0) return true;
  const int ps = PixelScale();
  const LICE_pixel* pixels = bits;
  int imageW = width, imageH = height, imageSpan = rowSpan;
  if (ps == 2) {
    int span = 0;
    if (const LICE_pixel* doubled = DoublePixels(pRetinaBuf, bits, width, height, rowSpan, &span)) {
      pixels = doubled;
      imageW = 2 * width;
      imageH = 2 * height;
      imageSpan = span;
    }
  }
  // X cannot scale an image: one of another size than the destination is clipped to it.
  const int w = std::min(imageW, dest.W() * ps), h = std::min(imageH, dest.H() * ps);
  if (!PutPixels(pixels, w, h, imageSpan, dest.L * ps, dest.T * ps)) return false;
  RedrawOverlaysOver(dest);
  return true;
}

bool IGraphicsCocoa_vMurrel_vst3::PutPixels(const LICE_pixel* pixels, int w, int h, int span, int x, int y) {
  return OnWindow(
      [&] { X11PutPixels(mDisplay, mWindow, mGC, VisualOf(mVisual), mDepth, pixels, w, h, span, x, y); });
}

void IGraphicsCocoa_vMurrel_vst3::setFrameSize(int w, int h) {
  WDL_MutexLock lock(mGraphics ? mGraphics->GetMutex() : nullptr);
  const int ps = PixelScale();
  OnWindow([&] {
    XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(w * ps), static_cast<unsigned>(h * ps));
  });
}

void IGraphicsCocoa_vMurrel_vst3::SetScale(double scale) {
  HostCall call(this);
  mScale = scale;
  if (!mGraphics) return;
  setFrameSize(mGraphics->Width(), mGraphics->Height());
  IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
  mGraphics->Draw(&all);
  XFlush(mDisplay);
}

//--- Run loop.

void IGraphicsCocoa_vMurrel_vst3::OnEvents() {
  HostCall call(this);
  while (!mClosed && XPending(mDisplay)) {
    XEvent event;
    XNextEvent(mDisplay, &event);
    HandleEvent(&event);
  }
  XFlush(mDisplay);
}

void IGraphicsCocoa_vMurrel_vst3::OnTimer() {
  HostCall call(this);
  // Events that Xlib has already read into its queue leave the socket quiet.
  OnEvents();
  if (!mGraphics) return;
  IRECT dirty;
  if (mGraphics->IsDirty(&dirty)) DrawOrRedrawLater(mGraphics, &dirty);
  OnTimerTooltip();
  XFlush(mDisplay);
}

void IGraphicsCocoa_vMurrel_vst3::HandleEvent(XEvent* pEvent) {
  switch (pEvent->type) {
    case Expose:
      OnExpose(pEvent);
      break;
    case ButtonPress:
      mButtonsHeld |= ButtonBit(pEvent->xbutton.button);
      OnButtonPress(pEvent);
      break;
    case ButtonRelease:
      mButtonsHeld &= ~ButtonBit(pEvent->xbutton.button);
      OnButtonRelease(pEvent);
      break;
    case MotionNotify:
      ForgetLostReleases(pEvent->xmotion.state);
      OnMotion(pEvent);
      break;
    case KeyPress:
    case KeyRelease:
      OnKeyEvent(pEvent);
      break;
    case EnterNotify:
      ForgetLostReleases(pEvent->xcrossing.state);
      mPointerInside = true;
      PointerRestsAt(pEvent->xcrossing.x, pEvent->xcrossing.y);
      break;
    case LeaveNotify:
      if (mButtonsHeld && !WindowViewable()) ForgetLostReleases(0);
      mPointerInside = false;
      if (mTooltip) CloseTooltip();
      break;
    case ClientMessage:
      if (pEvent->xclient.message_type == mXEmbedAtom) OnXEmbedMessage(pEvent);
      break;
    case DestroyNotify:
      OnDestroyNotify(pEvent);
      break;
    case ReparentNotify:
      // Out of its embedder the window has none until a new one announces itself.
      if (!pEvent->xreparent.send_event && pEvent->xreparent.window == mWindow &&
          pEvent->xreparent.parent != mEmbedder)
        mEmbedder = 0;
      break;
    default:
      break;
  }
}

void IGraphicsCocoa_vMurrel_vst3::ForgetLostReleases(unsigned state) {
  struct Watched {
    unsigned button, mask;
  };
  unsigned lost = 0;
  for (const Watched& w : {Watched{Button1, Button1Mask}, Watched{Button3, Button3Mask}}) {
    if ((mButtonsHeld & ButtonBit(w.button)) && !(state & w.mask)) lost |= ButtonBit(w.button);
  }
  if (!lost) return;
  mButtonsHeld &= ~lost;
  if (mGraphics) mGraphics->CancelMouseInteraction();
}

bool IGraphicsCocoa_vMurrel_vst3::WindowViewable() {
  XWindowAttributes attributes;
  bool viewable = false;
  OnWindow([&] { viewable = XGetWindowAttributes(mDisplay, mWindow, &attributes) && attributes.map_state == IsViewable; });
  return viewable;
}

void IGraphicsCocoa_vMurrel_vst3::OnExpose(XEvent* pEvent) {
  const XExposeEvent& e = pEvent->xexpose;
  const int ps = PixelScale();
  const IRECT area(e.x / ps, e.y / ps, (e.x + e.width + ps - 1) / ps, (e.y + e.height + ps - 1) / ps);
  mExposed = mExposed.Union(area);
  // The last of a series: draw the union once.
  if (e.count == 0 && mGraphics) {
    IRECT r = mExposed;
    mExposed = IRECT();
    DrawOrRedrawLater(mGraphics, &r);
  }
}

void IGraphicsCocoa_vMurrel_vst3::OnButtonPress(XEvent* pEvent) {
  const XButtonEvent& event = pEvent->xbutton;
  if (!mGraphics) return;
  int x = 0, y = 0;
  EditorPoint(event.x, event.y, &x, &y);
  mPrevX = x;
  mPrevY = y;
  mTooltipSuppressed = true;
  if (mTooltip) CloseTooltip();
  if ((event.button == Button4 || event.button == Button5) && mPopupMenu) return;
  if (event.button == Button4 || event.button == Button5) {
    // The wheel: one line per notch, up positive.
    endUserInput();
    IMouseMod mod = KeyMouseMod(event.state);
    mGraphics->OnMouseWheel(x, y, &mod, event.button == Button4 ? 1.0 : -1.0);
    return;
  }
  if (event.button != Button1 && event.button != Button3) return;
  if (mPopupMenu) {
    mMenuOwnsButton = true;
    OnPopupMenuPress(x, y);
    return;
  }
  if (mTextEntry) {
    if (mTextEntry->GetRECT().Contains(x, y)) return;
    endUserInput();
  }
  if (event.button == Button3) {
    mClickCount = 0;
    IMouseMod mod = RightButtonMouseMod(event.state);
    mGraphics->OnMouseDown(x, y, &mod);
    return;
  }
  // The server's time is 32 bits and wraps; one that went back reads as a long pause.
  const uint32_t sinceLastClick = static_cast<uint32_t>(event.time - mLastClickTime);
  const bool secondOfPair = mClickCount > 0 && sinceLastClick <= kDoubleClickMs &&
                            std::abs(event.x - mLastClickX) <= kDoubleClickDistance &&
                            std::abs(event.y - mLastClickY) <= kDoubleClickDistance;
  mClickCount = secondOfPair ? mClickCount + 1 : 1;
  mLastClickTime = event.time;
  mLastClickX = event.x;
  mLastClickY = event.y;
  IMouseMod mod = KeyMouseMod(event.state);
  if (mClickCount >= 2) {
    mGraphics->OnMouseDblClick(x, y, &mod);
  } else {
    mGraphics->OnMouseDown(x, y, &mod);
  }
}

void IGraphicsCocoa_vMurrel_vst3::OnButtonRelease(XEvent* pEvent) {
  const XButtonEvent& event = pEvent->xbutton;
  if (!mGraphics || (event.button != Button1 && event.button != Button3)) return;
  int x = 0, y = 0;
  EditorPoint(event.x, event.y, &x, &y);
  mPrevX = x;
  mPrevY = y;
  if (mMenuOwnsButton) {
    mMenuOwnsButton = false;
    return;
  }
  IMouseMod mod = event.button == Button1 ? KeyMouseMod(event.state) : RightButtonMouseMod(event.state);
  mGraphics->OnMouseUp(x, y, &mod);
}

void IGraphicsCocoa_vMurrel_vst3::OnMotion(XEvent* pEvent) {
  // Only the latest position of a burst matters; a burst ends at any other
  // event, so that a release is never taken before the moves that preceded it.
  XMotionEvent event = pEvent->xmotion;
  while (XPending(mDisplay)) {
    XEvent next;
    XPeekEvent(mDisplay, &next);
    if (next.type != MotionNotify || next.xmotion.window != mWindow) break;
    XNextEvent(mDisplay, &next);
    event = next.xmotion;
  }
  if (!mGraphics) return;
  int x = 0, y = 0;
  EditorPoint(event.x, event.y, &x, &y);
  mPrevX = x;
  mPrevY = y;
  mPointerInside = true;
  PointerRestsAt(event.x, event.y);
  if (mPopupMenu) {
    const int item = mPopupMenu->ItemAt(x, y);
    if (item >= 0 && mPopupMenu->Highlight(item)) DrawPopupMenu();
  }
  if (mMenuOwnsButton) return;
  if (event.state & (Button1Mask | Button3Mask)) {
    if (mTextEntry) return;
    IMouseMod mod = (event.state & Button1Mask) ? KeyMouseMod(event.state) : RightButtonMouseMod(event.state);
    mGraphics->OnMouseDrag(x, y, &mod);
  } else {
    IMouseMod mod = KeyMouseMod(event.state);
    mGraphics->OnMouseOver(x, y, &mod);
  }
}

void IGraphicsCocoa_vMurrel_vst3::OnKeyEvent(XEvent* pEvent) {
  XKeyEvent& e = pEvent->xkey;
  char typed[16];
  TypedText(&e, typed, sizeof(typed));
  if (!OnKey(EditorKeysym(e), e.state, typed, pEvent->type == KeyPress)) PassKeyToParent(pEvent);
}

//--- Keys.

bool IGraphicsCocoa_vMurrel_vst3::OnHostKey(unsigned long keysym, unsigned state, const char* typed,
                                            bool pressed) {
  HostCall call(this);
  return OnKey(keysym, state, typed, pressed);
}

bool IGraphicsCocoa_vMurrel_vst3::OnKey(unsigned long keysym, unsigned state, const char* typed,
                                        bool pressed) {
  if (!mGraphics) return false;
  if (mTextEntry) return pressed ? OnTextEntryKey(keysym, typed) : true;
  if (mPopupMenu) {
    if (pressed) OnPopupMenuKey(keysym);
    return true;
  }
  const int key = KitKeyFromKeysym(keysym);
  if (key == kKitKeyModifier) {
    IMouseMod mod = KeyMouseMod(StateAfterModifierKey(state, keysym, pressed));
    mGraphics->OnKeyDown(mPrevX, mPrevY, -1, &mod);
    return true;
  }
  if (!pressed || key == kKitKeyToHost) return false;
  if (key == kKitKeyDropped) return true;
  IMouseMod mod = KeyMouseMod(state);
  return mGraphics->OnKeyDown(mPrevX, mPrevY, key, &mod);
}

void IGraphicsCocoa_vMurrel_vst3::PassKeyToParent(XEvent* pEvent) {
  XKeyEvent event = pEvent->xkey;
  // A key that the host sent us came from its own handling already.
  if (event.send_event || !mParent) return;
  event.window = mParent;
  X11ErrorTrap trap(mDisplay);
  XSendEvent(mDisplay, mParent, True, event.type == KeyPress ? KeyPressMask : KeyReleaseMask,
             reinterpret_cast<XEvent*>(&event));
}

//--- Drag and drop.

void* IGraphicsCocoa_vMurrel_vst3::swellExtendedDragOp(void* sender, bool) {
  if (!mParentDragOp) return nullptr;
  // The parent is always asked for the whole block, whatever the caller asked.
  void* block = mParentDragOp(sender, true);
  if (block && mGraphics) mGraphics->OnDrop(static_cast<char*>(block) + kDropBlockHeaderBytes);
  return block;
}

//--- Focus and window life.

void IGraphicsCocoa_vMurrel_vst3::RequestFocus() {
  if (mEmbedder) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = mEmbedder;
    message.xclient.message_type = mXEmbedAtom;
    message.xclient.format = 32;
    message.xclient.data.l[0] = CurrentTime;
    message.xclient.data.l[1] = kXEmbedRequestFocus;
    X11ErrorTrap trap(mDisplay);
    XSendEvent(mDisplay, mEmbedder, False, NoEventMask, &message);
    return;
  }
  // Without an embedder nobody hands us the keys: take the focus while the
  // prompt is open. A window that is not viewable refuses it; that is no loss.
  if (mWindowGone) return;
  X11ErrorTrap trap(mDisplay);
  XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
}

void IGraphicsCocoa_vMurrel_vst3::OnDestroyNotify(XEvent* pEvent) {
  // Ours goes first when the host destroys its window (inferiors before their
  // parents). Only the server's word counts: any client may send the event.
  if (!pEvent->xdestroywindow.send_event && pEvent->xdestroywindow.window == mWindow) mWindowGone = true;
}

void IGraphicsCocoa_vMurrel_vst3::OnXEmbedMessage(XEvent* pEvent) {
  const XClientMessageEvent& event = pEvent->xclient;
  // XEmbed speaks in longs; Xlib leaves the longs of another format unwritten.
  if (event.format != 32 || event.data.l[1] != kXEmbedEmbeddedNotify) return;
  // Any client may send the message: only the window that holds ours embeds it.
  const Window embedder = static_cast<Window>(event.data.l[3]);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  bool held = false;
  OnWindow([&] { held = XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count) && parent == embedder; });
  if (children) XFree(children);
  if (held) mEmbedder = embedder;
}

//--- Cursor and clipboard.

void IGraphicsCocoa_vMurrel_vst3::SetCursorHidden(bool hidden) {
  OnWindow([&] {
    if (hidden) {
      if (!mEmptyCursor) mEmptyCursor = MakeEmptyCursor(mDisplay, mWindow);
      if (mEmptyCursor) XDefineCursor(mDisplay, mWindow, mEmptyCursor);
    } else {
      XUndefineCursor(mDisplay, mWindow);
    }
  });
}

void IGraphicsCocoa_vMurrel_vst3::WarpPointer(int x, int y) {
  const int ps = PixelScale();
  OnWindow([&] { XWarpPointer(mDisplay, None, mWindow, 0, 0, 0, 0, x * ps, y * ps); });
}

void IGraphicsCocoa_vMurrel_vst3::DropInputDuringDialog() {
  if (mWindowGone) return;
  // Everything the server sent while the dialog ran is in the queue after this.
  XSync(mDisplay, False);
  unsigned held = mButtonsHeld;
  std::vector<XEvent> kept;
  for (int n = XEventsQueued(mDisplay, QueuedAlready); n > 0; --n) {
    XEvent event;
    XNextEvent(mDisplay, &event);
    // Key releases stay: the prompt ignores them and modifiers report their state.
    bool drop = event.type == ButtonPress || event.type == KeyPress;
    if (event.type == ButtonRelease) {
      const unsigned bit = ButtonBit(event.xbutton.button);
      drop = !(held & bit);
      held &= ~bit;
    }
    if (!drop) kept.push_back(event);
  }
  for (auto event = kept.rbegin(); event != kept.rend(); ++event) XPutBackEvent(mDisplay, &*event);
}

bool IGraphicsCocoa_vMurrel_vst3::GetTextFromClipboard(WDL_String* pStr) {
  bool read = false;
  OnWindow([&] { read = ReadClipboardText(mDisplay, mWindow, pStr); });
  return read;
}
