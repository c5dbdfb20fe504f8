// The editor on unusual but real X servers: other depths and visual classes
// than 24-bit true colour, a host window on a screen other than the default,
// a display reached over TCP and servers without common extensions. Each case
// runs its own Xvfb; the editor must show its picture in the right colours or
// refuse cleanly.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/editor/onscreen/OnScreenFixture.h"
#include "tests/support/ScopedEnv.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

// An Xvfb of the test's own, on a display number it picks itself.
class OwnXServer {
 public:
  explicit OwnXServer(const std::vector<std::string>& options) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1])};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) mPid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it takes connections.
    char number[16] = {};
    size_t got = 0;
    while (mPid && got < sizeof(number) - 1) {
      const ssize_t n = read(fds[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') break;
      got += static_cast<size_t>(n);
    }
    close(fds[0]);
    if (got > 0) mNumber = std::string(number, got);
  }
  ~OwnXServer() {
    if (!mPid) return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  bool Running() const { return !mNumber.empty(); }
  // DISPLAY for a local connection or one over the loopback's TCP; screen -1
  // names no screen.
  std::string Name(bool tcp, int screen = -1) const {
    std::string name = (tcp ? "127.0.0.1:" : ":") + mNumber;
    if (screen >= 0) name += "." + std::to_string(screen);
    return name;
  }

 private:
  pid_t mPid = 0;
  std::string mNumber;
};

}  // namespace

class HostileDisplayTest : public OnScreenFixture {
 protected:
  // The colours that the editor's window shows (its pixels through its own
  // colormap), 0x00RRGGBB; empty when it cannot be read.
  std::vector<unsigned> ShownColours(int ps = 1) { return ShownColours(mHost->FirstChild(), ps); }
  std::vector<unsigned> ShownColours(Window child, int ps) {
    std::vector<unsigned> colours;
    Display* display = mHost->GetDisplay();
    XWindowAttributes attributes;
    if (!child || !XGetWindowAttributes(display, child, &attributes)) return colours;
    const int w = mGraphics->Width() * ps, h = mGraphics->Height() * ps;
    XImage* image = XGetImage(display, child, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (!image) return colours;
    std::map<unsigned long, unsigned> known;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        auto found = known.find(pixel);
        if (found == known.end()) {
          XColor colour{};
          colour.pixel = pixel;
          XQueryColor(display, attributes.colormap, &colour);
          const unsigned rgb = (static_cast<unsigned>(colour.red >> 8) << 16) |
                               (static_cast<unsigned>(colour.green >> 8) << 8) | (colour.blue >> 8);
          found = known.emplace(pixel, rgb).first;
        }
        colours.push_back(found->second);
      }
    }
    XDestroyImage(image);
    return colours;
  }

  // The host's window and the editor on a server of their own, then back on
  // the test's server for the fixture.
  void RunOnOwnServer(const std::string& hostDisplay, const std::string& editorDisplay, bool shows) {
    {
      ScopedEnv forHost("DISPLAY", hostDisplay.c_str());
      mHost.reset(new X11TestHost(kHostWidth, kHostHeight));
    }
    ASSERT_TRUE(mHost->IsOpen());
    {
      ScopedEnv forEditor("DISPLAY", editorDisplay.c_str());
      const bool attached = OpenView();
      EXPECT_EQ(attached, shows);
      if (attached && shows) {
        // Drawn anew, so that the draw bitmap holds the whole editor.
        IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
        mGraphics->Draw(&all);
        Pump(50);
        const std::vector<unsigned> shown = ShownColours(), drawn = DrawnPixels();
        ASSERT_EQ(shown.size(), drawn.size());
        size_t wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != drawn[i];
        EXPECT_EQ(wrong, 0u) << "of " << shown.size() << " pixels";
      }
      if (!attached) {
        EXPECT_EQ(mHost->RunLoop().TimerCount(), 0);
        EXPECT_EQ(mHost->RunLoop().EventHandlerCount(), 0);
        EXPECT_EQ(mHost->FirstChild(), 0ul);
      }
      CloseView();
    }
    mHost.reset();
  }
};

TEST_F(HostileDisplayTest, EditorShowsItsPictureOrRefusesOnEveryKindOfServer) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool tcp;
    int hostScreen, editorScreen;  // in the displays' names; -1 names none
    bool shows;
  };
  const std::string s24 = "640x480x24";
  // No row without XFIXES: Xvfb itself aborts then whenever a second client leaves.
  const Case cases[] = {
      {"24-bit true colour", {"-screen", "0", s24}, false, -1, -1, true},
      {"over TCP, no shared memory",
       {"-listen", "tcp", "-extension", "MIT-SHM", "-screen", "0", s24},
       true,
       -1,
       -1,
       true},
      {"without RANDR", {"-extension", "RANDR", "-screen", "0", s24}, false, -1, -1, true},
      {"without RENDER", {"-extension", "RENDER", "-screen", "0", s24}, false, -1, -1, true},
      {"without COMPOSITE", {"-extension", "COMPOSITE", "-screen", "0", s24}, false, -1, -1, true},
      {"without DAMAGE", {"-extension", "DAMAGE", "-screen", "0", s24}, false, -1, -1, true},
      {"without GE", {"-extension", "Generic Event Extension", "-screen", "0", s24}, false, -1, -1, true},
      {"16-bit true colour", {"-screen", "0", "640x480x16"}, false, -1, -1, false},
      {"8-bit pseudo colour", {"-screen", "0", "640x480x8"}, false, -1, -1, false},
      {"30-bit true colour", {"-screen", "0", "640x480x30"}, false, -1, -1, false},
      {"24-bit direct colour", {"-screen", "0", s24, "-cc", "5"}, false, -1, -1, false},
      {"host window on screen 1", {"-screen", "0", s24, "-screen", "1", s24}, false, 1, -1, true},
      {"editor given screen 1", {"-screen", "0", s24, "-screen", "1", s24}, false, -1, 1, true},
      {"screen 1 of another depth", {"-screen", "0", s24, "-screen", "1", "640x480x16"}, false, 1, -1, false},
      {"two screens joined by Xinerama",
       {"+xinerama", "-screen", "0", s24, "-screen", "1", s24},
       false,
       -1,
       -1,
       true},
      {"editor given a screen that is not there", {"-screen", "0", s24}, false, -1, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnXServer server(c.options);
    ASSERT_TRUE(server.Running());
    RunOnOwnServer(server.Name(c.tcp, c.hostScreen), server.Name(c.tcp, c.editorScreen), c.shows);
  }
  mHost.reset(new X11TestHost(kHostWidth, kHostHeight));
  EXPECT_TRUE(OpenView());
}

TEST_F(HostileDisplayTest, ScaleChangesWhileOpenShowTheWholePictureAtEachScale) {
  ASSERT_TRUE(OpenView());
  Steinberg::IPlugViewContentScaleSupport* scale = nullptr;
  mView->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale));
  ASSERT_NE(scale, nullptr);
  // Scales of 2 and more are drawn with every pixel doubled.
  for (float factor : {2.0f, 1.0f, 4.0f, 8.0f, 1.0f, 2.0f, 1.0f}) {
    SCOPED_TRACE(factor);
    ASSERT_EQ(scale->setContentScaleFactor(factor), Steinberg::kResultTrue);
    Pump(100);
    const int ps = factor > 1.5f ? 2 : 1;
    int w = 0, h = 0;
    ChildWindowSize(&w, &h);
    EXPECT_EQ(w, mGraphics->Width() * ps);
    EXPECT_EQ(h, mGraphics->Height() * ps);
    const std::vector<unsigned> shown = ShownColours(ps), drawn = DrawnPixels();
    ASSERT_EQ(shown.size(), drawn.size() * ps * ps);
    size_t wrong = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      const size_t x = i % static_cast<size_t>(w), y = i / static_cast<size_t>(w);
      wrong += shown[i] != drawn[(y / ps) * mGraphics->Width() + x / ps];
    }
    EXPECT_EQ(wrong, 0u) << "of " << shown.size() << " pixels";
  }
  scale->release();
}

TEST_F(HostileDisplayTest, AHostWindowOfAnotherVisualHoldsTheEditorsPicture) {
  // A compositing host's window: 32 bits with alpha, the screen's default is 24.
  Display* display = mHost->GetDisplay();
  XVisualInfo info;
  ASSERT_TRUE(XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info));
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display, mHost->GetParent(), info.visual, AllocNone);
  attributes.border_pixel = 0;
  attributes.background_pixel = 0;
  const Window parent = XCreateWindow(display, mHost->GetParent(), 0, 0, 600, 300, 0, 32, InputOutput,
                                      info.visual, CWColormap | CWBorderPixel | CWBackPixel, &attributes);
  XMapWindow(display, parent);
  XSync(display, False);
  mView = mPlug->createView(Steinberg::Vst::ViewType::kEditor);
  ASSERT_NE(mView, nullptr);
  mView->setFrame(&mHost->Frame());
  ASSERT_EQ(mView->attached(reinterpret_cast<void*>(parent), Steinberg::kPlatformTypeX11EmbedWindowID),
            Steinberg::kResultTrue);
  Pump(150);
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(display, parent, &root, &up, &children, &count));
  ASSERT_EQ(count, 1u);
  const Window editor = children[0];
  XFree(children);
  IRECT all(0, 0, mGraphics->Width(), mGraphics->Height());
  mGraphics->Draw(&all);
  Pump(50);
  const std::vector<unsigned> shown = ShownColours(editor, 1), drawn = DrawnPixels();
  ASSERT_EQ(shown.size(), drawn.size());
  size_t wrong = 0;
  for (size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != drawn[i];
  EXPECT_EQ(wrong, 0u) << "of " << shown.size() << " pixels";
  CloseView();
  XDestroyWindow(display, parent);
  XFreeColormap(display, attributes.colormap);
}
