// A randomised, seeded session with the open editor: a hostile host calls
// the view, its windows, its run loop, the parameters and the state in any
// legal order, and a user moves, clicks, drags, scrolls and types at random.
// After every step the edits the host saw are well formed and the editor is
// open exactly when it should be; whenever the session comes to rest, the
// knob and its caption show the controller's gain. A failure prints the seed
// and the steps so far (tests/support/RandomRuns.h runs other seeds);
// CVM_RANDOM_SESSION_PNG=1 writes what was shown and
// what was expected into the build folder when they differ.


#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "editor/IHelpButtonControl.h"
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/ITextEntry.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/common/memorystream.h"
#include "tests/editor/onscreen/OpenEditorFixture.h"
#include "tests/host/Watchdog.h"
#include "tests/support/GestureCheck.h"
#include "tests/support/RandomRuns.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/os/X11ErrorTrap.h"

using namespace Steinberg;

namespace {

}  // namespace

class RandomSessionTest : public OnScreenFixture {
 protected:
  using Event = cvmtest::RecordingComponentHandler::Event;

  void SetUp() override {
    OnScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    Display* display = mHost->GetDisplay();
    // A second host window, below the first, that the view may be attached to.
    mOther = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 520, kHostWidth, kHostHeight, 0, 0, 0);
    XMapWindow(display, mOther);
    XSync(display, False);
    mReference.reset(new Murrel());
  }

  void TearDown() override {
    ReleaseButton();
    if (mHost) mHost->Frame().DeliverPendingResize();
    if (mHost && mOther) {
      XDestroyWindow(mHost->GetDisplay(), mOther);
      XSync(mHost->GetDisplay(), False);
    }
    mReference.reset();
    OnScreenFixture::TearDown();
  }

  //--- Randomness.
  int Pick(int n) { return mDice.Pick(n); }
  bool Chance(int percent) { return mDice.Chance(percent); }
  template <class T, size_t N>
  T OneOf(const T (&values)[N]) {
    return mDice.OneOf(values);
  }

  //--- What the session knows of the editor.
  bool Attached() const { return mView && mAttached; }
  // The editor is attached to a window that is still there.
  bool Showing() const { return Attached() && !mHolderGone; }
  int Ps() const { return Cocoa() ? Cocoa()->PixelScale() : 1; }

  void FindControls() {
    mKnob = FindControl<IKnobMultiControl>()->GetRECT();
    mCaption = FindControl<ICaptionControl>()->GetRECT();
    mHelp = FindControl<IHelpButtonControl>()->GetRECT();
  }

  //--- The user's pointer and keys, in editor pixels of the window that holds the editor.
  void MoveTo(int x, int y) {
    Display* display = mHost->GetDisplay();
    const int ps = Ps();
    int rootX = 0, rootY = 0;
    Window unused;
    XTranslateCoordinates(display, mHolder ? mHolder : mHost->GetParent(), DefaultRootWindow(display), x * ps,
                          y * ps, &rootX, &rootY, &unused);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
  }
  // A point of the editor (or a little around it), never on the help button:
  // it would open the manual in the desktop's viewer.
  void RandomPoint(int* pX, int* pY) {
    do {
      *pX = Pick(kMurrelWidth + 40) - 20;
      *pY = Pick(kMurrelHeight + 40) - 20;
    } while (*pX >= mHelp.L - 2 && *pX < mHelp.R + 2 && *pY >= mHelp.T - 2 && *pY < mHelp.B + 2);
  }
  void PointAt(int where, int* pX, int* pY) {
    switch (where) {
      case 0:
        *pX = CentreX(mKnob) + Pick(mKnob.W()) - mKnob.W() / 2;
        *pY = CentreY(mKnob) + Pick(mKnob.H()) - mKnob.H() / 2;
        break;
      case 1:
        *pX = CentreX(mCaption);
        *pY = CentreY(mCaption);
        break;
      default:
        RandomPoint(pX, pY);
    }
  }
  void PressButton(int button) {
    mHost->Press(button);
    mHeldButton = button;
  }
  void ReleaseButton() {
    if (!mHeldButton || !mHost) return;
    mHost->Release(mHeldButton);
    mHeldButton = 0;
  }

  //--- The host's calls.
  IPlugViewContentScaleSupport* ScaleSupport() {
    IPlugViewContentScaleSupport* scale = nullptr;
    mView->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale));
    return scale;
  }
  void NewView() {
    mView = mPlug->createView(Vst::ViewType::kEditor);
    ASSERT_NE(mView, nullptr);
    mView->setFrame(&mHost->Frame());
    mAttached = false;
    mViewScale = 1.0;
  }
  void Attach() {
    const bool toOther = Chance(30);
    if (!toOther && !mHost->GetParent()) mHost->NewParent(kHostWidth, kHostHeight);
    const Window parent = toOther ? mOther : mHost->GetParent();
    const tresult attached = mView->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID);
    // Only a view already attached, or while another view is open, is refused.
    const bool expected = !mAttached && !mOtherViewOpen;
    ASSERT_EQ(attached == kResultTrue, expected);
    if (expected) {
      mAttached = true;
      mHolder = parent;
      mHolderGone = false;
    }
  }
  void Removed() {
    const tresult removed = mView->removed();
    ASSERT_EQ(removed == kResultTrue, mAttached);
    mAttached = false;
    mHolder = 0;
  }
  void ReleaseView() {
    // A resize answered later is answered before the host lets go of the view.
    mHost->Frame().DeliverPendingResize();
    mView->release();
    mView = nullptr;
    mAttached = false;
    mHolder = 0;
  }
  void SetComponentGain(double db) {
    MemoryStream stream;
    int32 written = 0;
    stream.write(&db, sizeof db, &written);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    mPlug->setComponentState(&stream);
  }
  // The host lets go of the plug-in (view and all) and makes a new one.
  void RestartPlugIn() {
    if (mView) {
      if (Chance(50)) mView->removed();
      ReleaseView();
    }
    CheckEdits();
    mPlug->setComponentHandler(nullptr);
    if (!mTerminated) mPlug->terminate();
    mPlug->release();
    mGestures.ForgetOpen();  // the handler has heard the last of that plug-in
    mPlug = new Murrel();
    mGraphics = mPlug->GetGUI();
    ASSERT_EQ(mPlug->initialize(static_cast<Vst::IHostApplication*>(mHostApp)), kResultOk);
    mPlug->setComponentHandler(mHandler);
    mTerminated = false;
    FindControls();
  }

  //--- The steps.
  struct Step {
    const char* name;
    int weight;
    std::function<bool()> can;
    std::function<void(std::ostream&)> act;
  };
  std::vector<Step> Steps();

  //--- The checks.
  // Every edit the host saw since the last check is part of a well-formed gesture.
  void CheckEdits() { mGestures.CheckNew(mHandler->Events()); }
  // The editor is open exactly while it is attached to a window.
  void CheckOpen() {
    if (Showing()) {
      ASSERT_NE(Cocoa(), nullptr) << "the editor closed by itself";
      EXPECT_FALSE(Cocoa()->IsWindowGone()) << "the editor lost its window";
      EXPECT_EQ(mHost->RunLoop().TimerCount(), 1);
      EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 1);
    } else if (!Attached()) {
      EXPECT_EQ(Cocoa(), nullptr);
      EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
      EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
    }
  }
  // The session comes to rest: buttons up, prompt and menus closed, the
  // pointer away, windows as the host first made them. Then the knob's frame
  // and the caption's text on screen are what a fresh editor draws for the
  // controller's gain.
  void CheckAtRest(std::ostream& log);

  cvmtest::Dice mDice;
  Window mOther = 0;
  Window mHolder = 0;  // the host window the editor is attached to
  bool mAttached = false;
  bool mHolderGone = false;
  bool mOtherViewOpen = false;
  bool mTerminated = false;
  double mViewScale = 1.0;  // the last content scale the view took
  int mHeldButton = 0;
  cvmtest::GestureCheck mGestures;
  std::unique_ptr<Murrel> mReference;  // drawn offscreen at the gain to show
  IRECT mKnob, mCaption, mHelp;
  static constexpr int kMurrelWidth = 454, kMurrelHeight = 205;
};

void RandomSessionTest::CheckAtRest(std::ostream& log) {
  ReleaseButton();
  if (!Showing()) return;
  Display* display = mHost->GetDisplay();
  // The host's windows too: either may have been left unmapped or resized
  // (over the other) under an earlier view.
  for (Window w : {mHost->GetParent(), mOther}) {
    if (!w) continue;
    XResizeWindow(display, w, kHostWidth, kHostHeight);
    XMapWindow(display, w);
  }
  XRaiseWindow(display, mHolder);
  const Window child = Cocoa()->GetWindow();
  const int ps = Ps();
  // The host puts the editor's window back as it was.
  XMoveResizeWindow(display, child, 0, 0, static_cast<unsigned>(kMurrelWidth * ps),
                    static_cast<unsigned>(kMurrelHeight * ps));
  XMapWindow(display, child);
  MoveTo(kMurrelWidth + 20, kMurrelHeight + 20);
  Pump(60);
  if (Cocoa()->GetTextEntry()) {
    mHost->KeyTap(XK_Escape);
    Pump(60);
  }
  if (Cocoa()->GetTextEntry() || Cocoa()->GetPopupMenu()) {
    log << "  (prompt or menu closed by a click elsewhere)\n";
    MoveTo(400, 20);
    mHost->Press(1);
    mHost->Release(1);
    Pump(60);
    MoveTo(kMurrelWidth + 20, kMurrelHeight + 20);
  }
  Pump(150);
  CheckEdits();
  if (!mTerminated) {
    EXPECT_FALSE(mGestures.AnyOpen()) << "a gesture left open at rest";
  }
  ASSERT_NE(Cocoa(), nullptr);
  ASSERT_EQ(Cocoa()->GetTextEntry(), nullptr);

  // What a fresh editor draws for this gain.
  IGraphics* reference = DrawnAtGain(mReference.get(), GainDb());
  const char* shownText = FindControl<ICaptionControl>()->GetTextString();
  ICaptionControl* referenceCaption = nullptr;
  for (int i = 0; i < reference->NControls() && !referenceCaption; ++i)
    referenceCaption = dynamic_cast<ICaptionControl*>(reference->GetControl(i));
  EXPECT_STREQ(shownText, referenceCaption->GetTextString()) << "gain " << GainDb();
  EXPECT_DOUBLE_EQ(FindControl<IKnobMultiControl>()->GetValue(), mPlug->getParamNormalized(0));

  const int shownWidth = kMurrelWidth * ps;
  const std::vector<unsigned> shown = mHost->ReadPixels(0, 0, shownWidth, kMurrelHeight * ps, child);
  if (shown.empty()) {
    XWindowAttributes a{}, h{};
    XGetWindowAttributes(display, child, &a);
    XGetWindowAttributes(display, mHolder, &h);
    FAIL() << "editor window unreadable: " << a.x << "," << a.y << " " << a.width << "x" << a.height
           << " map " << a.map_state << "; holder " << h.x << "," << h.y << " " << h.width << "x" << h.height
           << " map " << h.map_state;
  }
  LICE_IBitmap* expected = reference->GetDrawBitmap();
  int knobDiffers = 0, captionDiffers = 0;
  for (const IRECT* r : {&mKnob, &mCaption}) {
    for (int y = r->T; y < r->B; ++y) {
      for (int x = r->L; x < r->R; ++x) {
        const unsigned want = expected->getBits()[y * expected->getRowSpan() + x] & 0xFFFFFFu;
        if (want != shown[static_cast<size_t>(y * ps * shownWidth + x * ps)]) ++(r == &mKnob ? knobDiffers : captionDiffers);
      }
    }
  }
  if ((knobDiffers || captionDiffers) && std::getenv("CVM_RANDOM_SESSION_PNG")) {
    mHost->WritePNG(CVM_BUILD_DIR "/random-session-shown.png", 0, 0, shownWidth, kMurrelHeight * ps, child);
    LICE_WritePNG(CVM_BUILD_DIR "/random-session-expected.png", expected);
    LICE_WritePNG(CVM_BUILD_DIR "/random-session-drawn.png", mGraphics->GetDrawBitmap());
  }
  EXPECT_EQ(knobDiffers, 0) << "knob pixels not those of gain " << GainDb();
  EXPECT_EQ(captionDiffers, 0) << "caption pixels not those of gain " << GainDb();
}

std::vector<RandomSessionTest::Step> RandomSessionTest::Steps() {
  Display* display = mHost->GetDisplay();
  const auto always = [] { return true; };
  const auto hasView = [this] { return mView != nullptr; };
  const auto showing = [this] { return Showing(); };
  const auto live = [this] { return !mTerminated; };
  const int32 kMax = std::numeric_limits<int32>::max(), kMin = std::numeric_limits<int32>::min();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  return {
      //--- The host and its view.
      {"createView", 3, [this] { return !mView; }, [this](std::ostream&) { NewView(); }},
      {"attached", 4, [this] { return mView && !mAttached; }, [this](std::ostream&) { Attach(); }},
      {"attached again", 1, [this] { return Attached(); }, [this](std::ostream&) { Attach(); }},
      {"removed", 2, hasView, [this](std::ostream&) { Removed(); }},
      {"release view", 1, hasView,
       [this](std::ostream& log) {
         if (Chance(50)) {
           log << " (removed first)";
           Removed();
         }
         ReleaseView();
       }},
      {"second view", 1, always,
       [this](std::ostream&) {
         IPlugView* second = mPlug->createView(Vst::ViewType::kEditor);
         ASSERT_NE(second, nullptr);
         second->setFrame(&mHost->Frame());
         const bool someOpen = Cocoa() != nullptr;
         const tresult attached = second->attached(reinterpret_cast<void*>(mOther), kPlatformTypeX11EmbedWindowID);
         EXPECT_EQ(attached == kResultTrue, !someOpen);
         if (attached == kResultTrue) {
           mOtherViewOpen = true;
           Pump(30);
           EXPECT_EQ(second->removed(), kResultTrue);
           mOtherViewOpen = false;
         }
         second->release();
       }},
      {"isPlatformTypeSupported", 1, hasView,
       [this](std::ostream&) {
         const FIDString types[] = {kPlatformTypeX11EmbedWindowID, kPlatformTypeHWND, kPlatformTypeNSView, "",
                                    nullptr};
         const FIDString type = OneOf(types);
         EXPECT_EQ(mView->isPlatformTypeSupported(type) == kResultTrue,
                   type == kPlatformTypeX11EmbedWindowID);
       }},
      {"onSize", 2, hasView,
       [=](std::ostream& log) {
         const ViewRect rects[] = {ViewRect(0, 0, 0, 0),       ViewRect(10, 10, -10, -10),
                                   ViewRect(0, 0, kMax, kMax), ViewRect(kMin, kMin, kMax, kMax),
                                   ViewRect(0, 0, 454, 205),   ViewRect(0, 0, 908, 410),
                                   ViewRect(5, 7, 300, 100)};
         ViewRect r = OneOf(rects);
         log << " " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
         EXPECT_EQ(mView->onSize(Chance(10) ? nullptr : &r), kResultOk);
       }},
      {"checkSizeConstraint", 1, hasView,
       [=](std::ostream&) {
         ViewRect r(Pick(3) - 1 == 0 ? kMin : Pick(1000), Pick(1000), Pick(2) ? kMax : Pick(2000), Pick(2000));
         ASSERT_EQ(mView->checkSizeConstraint(&r), kResultTrue);
         const int ps = mViewScale > 1.9 ? 2 : 1;
         EXPECT_EQ(r.getWidth(), 454 * ps);
         EXPECT_EQ(r.getHeight(), 205 * ps);
       }},
      {"canResize and getSize", 1, hasView,
       [this](std::ostream&) {
         EXPECT_EQ(mView->canResize(), kResultFalse);
         EXPECT_EQ(mView->getSize(nullptr), kInvalidArgument);
         ViewRect size;
         EXPECT_EQ(mView->getSize(&size), kResultTrue);
       }},
      {"setContentScaleFactor", 2, hasView,
       [=](std::ostream& log) {
         const float factors[] = {1.0f, 2.0f, 1.5f, 0.0f, -1.0f, nan, inf, 1e30f, 1.9f, 3.0f};
         const float f = OneOf(factors);
         log << " " << f;
         IPlugViewContentScaleSupport* scale = ScaleSupport();
         ASSERT_NE(scale, nullptr);
         EXPECT_EQ(scale->setContentScaleFactor(f), f > 0.0f ? kResultTrue : kInvalidArgument);
         if (f > 0.0f) mViewScale = f;
         scale->release();
       }},
      {"frame's resize answer", 1, always,
       [this](std::ostream& log) {
         const ResizeAnswer answers[] = {ResizeAnswer::kInsideResizeView, ResizeAnswer::kLater,
                                         ResizeAnswer::kRefuse};
         const ResizeAnswer answer = OneOf(answers);
         log << " " << static_cast<int>(answer);
         mHost->Frame().DeliverPendingResize();
         mHost->Frame().SetResizeAnswer(answer);
       }},
      {"late resize delivered", 1, always, [this](std::ostream&) { mHost->Frame().DeliverPendingResize(); }},
      {"onFocus", 1, hasView, [this](std::ostream&) { mView->onFocus(Chance(50)); }},
      {"host keys", 2, hasView,
       [this](std::ostream& log) {
         const char16 keys[] = {0, 'a', '5', '-', '.', '\r', 27, 0xD800, 0xFFFF, 0x4E2D};
         const int16 codes[] = {0, -1, 1, 2, 4, 6, 64, 66, 32767};
         const int16 mods[] = {0, 1, 2, 4, 8, -1};
         const char16 k = OneOf(keys);
         const int16 c = OneOf(codes), m = OneOf(mods);
         log << " " << static_cast<int>(k) << "/" << c << "/" << m;
         if (Chance(70)) mView->onKeyDown(k, c, m);
         if (Chance(70)) mView->onKeyUp(k, c, m);
       }},
      {"onWheel", 1, hasView,
       [=](std::ostream&) {
         const float distances[] = {1.0f, -1.0f, 0.0f, nan, inf, 1e9f};
         EXPECT_EQ(mView->onWheel(OneOf(distances)), kResultFalse);
       }},
      //--- The host's windows.
      {"holder unmapped", 1, showing,
       [=](std::ostream&) {
         XUnmapWindow(display, mHolder);
       }},
      {"holder mapped", 1, showing, [=](std::ostream&) { XMapWindow(display, mHolder); }},
      {"holder resized", 1, showing,
       [=](std::ostream& log) {
         const unsigned w = 1 + static_cast<unsigned>(Pick(1200)), h = 1 + static_cast<unsigned>(Pick(900));
         log << " " << w << "x" << h;
         XResizeWindow(display, mHolder, w, h);
       }},
      {"editor window resized", 1, showing,
       [=](std::ostream& log) {
         const unsigned sizes[] = {1, 100, 454, 908, 32767};
         const unsigned w = OneOf(sizes), h = OneOf(sizes);
         log << " " << w << "x" << h;
         XResizeWindow(display, Cocoa()->GetWindow(), w, h);
       }},
      {"editor window reparented away and back", 1, showing,
       [=](std::ostream&) {
         const Window child = Cocoa()->GetWindow();
         const Window away = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 600, 300, 0, 0, 0);
         XMapWindow(display, away);
         XReparentWindow(display, child, away, 0, 0);
         Pump(Pick(60));
         XReparentWindow(display, child, mHolder, 0, 0);
         XDestroyWindow(display, away);
       }},
      {"editor window unmapped", 1, showing,
       [=](std::ostream&) { XUnmapWindow(display, Cocoa()->GetWindow()); }},
      {"host window destroyed", 1, [this] { return Showing() && mHolder == mHost->GetParent(); },
       [this](std::ostream&) {
         mHost->DestroyParent();
         mHolderGone = true;
       }},
      {"editor focused", 1, showing,
       [=](std::ostream&) {
         // Refused while the window is not viewable.
         X11ErrorTrap trap(display);
         XSetInputFocus(display, Cocoa()->GetWindow(), RevertToParent, CurrentTime);
         trap.Ok();
       }},
      //--- The host's run loop.
      {"run loop", 3, always, [this](std::ostream& log) {
         const int ms = OneOf({0, 10, 50, 200});
         log << " " << ms;
         Pump(ms);
       }},
      //--- The host's parameters and state.
      {"setParamNormalized", 3, live,
       [this](std::ostream& log) {
         const double values[] = {0.0, 1.0, 0.5, std::nan(""), -1.0, 2.0};
         const double v = Chance(50) ? mDice.Uniform(0.0, 1.0) : OneOf(values);
         log << " " << v;
         mPlug->setParamNormalized(0, v);
       }},
      {"setComponentState", 1, live,
       [this](std::ostream& log) {
         const double values[] = {-60.0, 60.0, 0.0, -12.5, 1e300, -1e300, std::nan("")};
         const double db = Chance(50) ? mDice.Uniform(-60.0, 60.0) : OneOf(values);
         log << " " << db;
         SetComponentGain(db);
       }},
      {"terminate with the view open", 1, live,
       [this](std::ostream&) {
         CheckEdits();
         mPlug->setComponentHandler(nullptr);
         mPlug->terminate();
         mTerminated = true;
         mGestures.ForgetOpen();
       }},
      {"new plug-in", 1, always, [this](std::ostream&) { RestartPlugIn(); }},
      //--- The user.
      {"pointer moves", 4, showing,
       [this](std::ostream& log) {
         int x = 0, y = 0;
         for (int i = 0, n = 1 + Pick(4); i < n; ++i) {
           PointAt(Pick(3), &x, &y);
           MoveTo(x, y);
           if (Chance(50)) Pump(Pick(30));
         }
         log << " to " << x << "," << y;
       }},
      {"press", 3, [this] { return Showing() && !mHeldButton; },
       [this](std::ostream& log) {
         int x = 0, y = 0;
         PointAt(Pick(3), &x, &y);
         const int button = OneOf({1, 1, 1, 2, 3});
         log << " " << button << " at " << x << "," << y;
         MoveTo(x, y);
         PressButton(button);
       }},
      {"drag", 3, [this] { return Showing() && mHeldButton; },
       [this](std::ostream& log) {
         int x = 0, y = 0;
         for (int i = 0, n = 1 + Pick(5); i < n; ++i) {
           x = CentreX(mKnob) + Pick(600) - 300;
           y = CentreY(mKnob) + Pick(600) - 300;
           MoveTo(x, y);
           if (Chance(60)) Pump(Pick(30));
         }
         log << " to " << x << "," << y;
       }},
      {"release", 3, [this] { return mHeldButton != 0; }, [this](std::ostream&) { ReleaseButton(); }},
      {"click", 3, [this] { return Showing() && !mHeldButton; },
       [this](std::ostream& log) {
         int x = 0, y = 0;
         PointAt(Pick(3), &x, &y);
         const int clicks = OneOf({1, 1, 2, 3});
         const bool alt = Chance(15);
         log << " " << clicks << "x at " << x << "," << y << (alt ? " with Alt" : "");
         MoveTo(x, y);
         if (alt) mHost->KeyDown(XK_Alt_L);
         for (int i = 0; i < clicks; ++i) {
           mHost->Press(1);
           mHost->Release(1);
         }
         if (alt) mHost->KeyUp(XK_Alt_L);
       }},
      {"wheel", 2, [this] { return Showing(); },
       [this](std::ostream& log) {
         int x = 0, y = 0;
         PointAt(Pick(2) ? 0 : 2, &x, &y);
         const int button = OneOf({4, 5, 6, 7});
         const int steps = 1 + Pick(3);
         log << " " << steps << "x button " << button << " at " << x << "," << y;
         MoveTo(x, y);
         for (int i = 0; i < steps; ++i) {
           mHost->Press(button);
           mHost->Release(button);
         }
       }},
      {"prompt opened", 2, [this] { return Showing() && !mHeldButton; },
       [this](std::ostream&) {
         Pump(Chance(70) ? 450 : 0);  // apart from an earlier click, unless the user is quick
         MoveTo(CentreX(mCaption), CentreY(mCaption));
         mHost->Press(1);
         mHost->Release(1);
         Pump(60);
       }},
      {"typed", 4, showing,
       [this](std::ostream& log) {
         const char* texts[] = {"-6", "12.5", "abc", "1e9", "-", ".", "99999", "0", "-60.05", "nan", "inf", ""};
         const char* text = OneOf(texts);
         log << " \"" << text << "\"";
         mHost->TypeText(text);
         if (Chance(30)) mHost->KeyTap(XK_BackSpace);
       }},
      {"key", 3, showing,
       [this](std::ostream& log) {
         const unsigned long keys[] = {XK_Return, XK_Escape, XK_Tab, XK_KP_Enter, XK_Up, XK_Down,
                                       XK_Left,   XK_Right,  XK_space, XK_Delete, XK_Home, XK_End};
         const unsigned long key = OneOf(keys);
         const unsigned long mods[] = {0, 0, 0, XK_Shift_L, XK_Control_L, XK_Alt_L};
         const unsigned long mod = OneOf(mods);
         log << " " << XKeysymToString(key) << (mod ? " with " : "") << (mod ? XKeysymToString(mod) : "");
         if (mod) mHost->KeyDown(mod);
         mHost->KeyTap(key);
         if (mod) mHost->KeyUp(mod);
       }},
  };
}

TEST_F(RandomSessionTest, RandomHostAndUserKeepTheEditorConsistent) {
  const cvmtest::SeedRange seeds = cvmtest::SeedsToRun({1, 6});
  const int steps = cvmtest::StepsPerSeed(70);
  for (unsigned seed = seeds.first; seed <= seeds.last; ++seed) {
    mDice.Seed(seed);
    std::ostringstream log;
    log << "seed " << seed << ":\n";
    const std::vector<Step> all = Steps();
    if (!mView) NewView();
    FindControls();
    for (int step = 0; step < steps && !HasFailure(); ++step) {
      // A weighted pick among the steps that can be taken now.
      const Step* chosen = &mDice.PickStep(all, [](const Step& s) { return s.can(); });
      log << "  " << step << ": " << chosen->name;
      // A hang is a failure, never a stuck test run.
      cvmtest::Watchdog watchdog(std::chrono::seconds(20), [where = log.str()] { return where; });
      chosen->act(log);
      log << "\n";
      if (!HasFailure()) Pump(OneOf({0, 0, 5, 20, 40}));
      CheckEdits();
      if (!HasFailure()) CheckOpen();
      if (!HasFailure() && (step % 10 == 9 || step == steps - 1)) {
        log << "  " << step << ": at rest\n";
        cvmtest::Watchdog watchdog(std::chrono::seconds(20), [where = log.str()] { return where; });
        CheckAtRest(log);
      }
    }
    if (HasFailure()) {
      ADD_FAILURE() << log.str();
      break;
    }
    // The next seed starts from a clean plug-in of its own.
    ReleaseButton();
    RestartPlugIn();
    if (HasFailure()) break;
    CheckEdits();
    mHandler->Clear();
    mGestures.RestartFromFirst();
    NewView();
  }
}

// A host that hides the editor's window while the user holds a press on a
// control: the server ends the pointer grab and the release goes elsewhere.
class HiddenUnderAPressTest : public OpenEditorFixture {};

TEST_F(HiddenUnderAPressTest, TheEditEndsWhenTheReleaseCannotCome) {
  Display* display = mHost->GetDisplay();
  struct Case {
    const char* name;
    bool hostWindow;  // the host's window is unmapped, else the editor's
    bool onCaption;   // the press that opens the prompt, else a drag of the knob
  };
  const Case cases[] = {
      {"editor's window, knob", false, false},
      {"host's window, knob", true, false},
      {"editor's window, caption", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mView) {
      ASSERT_TRUE(OpenView());
    }
    mHandler->Clear();
    const IRECT& r = c.onCaption ? mCaption : mKnob;
    mHost->MoveMouse(CentreX(r), CentreY(r));
    mHost->Press(1);
    Pump(50);
    if (!c.onCaption) {
      mHost->MoveMouse(CentreX(r), CentreY(r) - 20);
      Pump(30);
    }
    ASSERT_EQ(CountOf(Call::kBeginEdit), 1);
    const Window hidden = c.hostWindow ? mHost->GetParent() : mHost->FirstChild();
    XUnmapWindow(display, hidden);
    Pump(50);
    mHost->Release(1);
    Pump(50);
    // Ended as the window was hidden, before the pointer is back over it.
    EXPECT_EQ(CountOf(Call::kEndEdit), 1);
    XMapWindow(display, hidden);
    mHost->MoveMouse(CentreX(r), CentreY(r) - 40);
    Pump(100);
    EXPECT_EQ(CountOf(Call::kEndEdit), 1);
    EXPECT_EQ(mGraphics->GetMouseCapture(), -1);
    // The user's pointer, with no button held, turns nothing.
    const double gain = GainDb();
    mHost->MoveMouse(CentreX(r), CentreY(r) + 10);
    Pump(50);
    EXPECT_EQ(GainDb(), gain);
    CloseView();
  }
}

// The press that opens the value prompt begins a host edit; a user who still
// holds it while typing the value and Enter.
using PromptUnderAPressTest = OpenEditorFixture;

TEST_F(PromptUnderAPressTest, TypedValueWhileThePressIsHeldIsAnEditOfItsOwn) {
  mHost->MoveMouse(CentreX(mCaption), CentreY(mCaption));
  mHost->Press(1);
  Pump(80);
  ASSERT_NE(Cocoa()->GetTextEntry(), nullptr);
  mHost->TypeText("-6");
  mHost->KeyTap(XK_Return);
  Pump(80);
  mHost->MoveMouse(CentreX(mCaption), CentreY(mCaption) - 30);
  Pump(30);
  mHost->Release(1);
  Pump(80);
  EXPECT_DOUBLE_EQ(GainDb(), -6.0);
  std::vector<Call> calls;
  for (const auto& event : mHandler->Events()) calls.push_back(event.call);
  EXPECT_EQ(calls, (std::vector<Call>{Call::kBeginEdit, Call::kEndEdit, Call::kBeginEdit, Call::kPerformEdit,
                                      Call::kEndEdit}));
}

// The host's value reaches the controls; before the editor's timer draws
// them, the server asks for part of the window to be drawn again.
using ExposedWhileDirtyTest = OpenEditorFixture;

TEST_F(ExposedWhileDirtyTest, ControlsThatChangedAreDrawnWholeAfterAPartialExpose) {
  Display* display = mHost->GetDisplay();
  struct Case {
    const char* name;
    double value;
    IRECT exposed;  // a part of the caption and the knob
  };
  const Case cases[] = {
      {"right half", 1.0, IRECT(CentreX(mCaption), mKnob.T, mKnob.R, mCaption.B)},
      {"left strip", 0.0, IRECT(mCaption.L, CentreY(mKnob), mCaption.L + 10, mCaption.B)},
      {"a few pixels", 0.25, IRECT(CentreX(mKnob), CentreY(mCaption), CentreX(mKnob) + 3, CentreY(mCaption) + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mPlug->setParamNormalized(0, c.value);
    XClearArea(display, mHost->FirstChild(), c.exposed.L, c.exposed.T, static_cast<unsigned>(c.exposed.W()),
               static_cast<unsigned>(c.exposed.H()), True);
    XSync(display, False);
    Pump(150);
    const std::vector<unsigned> shown = WindowPixels();
    IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
    mGraphics->Draw(&all);
    Pump(50);
    const std::vector<unsigned> whole = WindowPixels();
    int differing = 0;
    for (const IRECT* r : {&mKnob, &mCaption})
      for (int y = r->T; y < r->B; ++y)
        for (int x = r->L; x < r->R; ++x) differing += shown[y * 454 + x] != whole[y * 454 + x];
    EXPECT_EQ(differing, 0);
  }
}
