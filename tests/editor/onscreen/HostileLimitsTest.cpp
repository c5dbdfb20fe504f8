// The editor in a process at its limits: every file descriptor taken, or
// all but a few, when the editor is attached and first drawn, and when the
// manual is opened. They may fail then, and say so; once descriptors are
// free again the editor opens and draws its images and texts as ever. The
// drawing cases run in fresh processes: images and fonts are read once per
// process.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "editor/IBitmapControlAnim.h"
#include "platform/os/DocumentOpener.h"
#include "tests/editor/onscreen/OnScreenFixture.h"
#include "tests/host/X11TestHost.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"
#include "tests/platform/os/StandInOpener.h"

namespace {

// Long enough for a sanitizer build; a hang ends the child instead of ctest.
constexpr unsigned kWatchdogSeconds = 60;

// More descriptors than opening the editor takes.
constexpr int kMostSpare = 12;

// The undefined-behaviour checker reads memory through a pipe, and its
// symbols through files, of its own: without descriptors it takes every
// object for one of a wrong type. Under the sanitizers, enough are left for
// it beside all the editor may take at once; the plain build tests the rest.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRuntimeSpare = 8;
#else
constexpr int kRuntimeSpare = 0;
#endif

// All but spare of the descriptors the process may open taken, until
// Release: the limit lowered to just above what is open, the rest filled
// with duplicates.
class DescriptorsTaken {
 public:
  explicit DescriptorsTaken(int spare) {
    getrlimit(RLIMIT_NOFILE, &mSaved);
    int highest = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
      while (dirent* entry = readdir(fds)) highest = std::max(highest, std::atoi(entry->d_name));
      closedir(fds);
    }
    const int any = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (any < 0) return;
    mTaken.push_back(any);
    rlimit lowered = mSaved;
    lowered.rlim_cur = static_cast<rlim_t>(highest) + kMostSpare + kRuntimeSpare + 2;
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd = dup(any); fd >= 0; fd = dup(any)) mTaken.push_back(fd);
    for (spare += kRuntimeSpare; spare > 0 && !mTaken.empty(); --spare) {
      close(mTaken.back());
      mTaken.pop_back();
    }
  }
  ~DescriptorsTaken() { Release(); }

  void Release() {
    for (int fd : mTaken) close(fd);
    mTaken.clear();
    setrlimit(RLIMIT_NOFILE, &mSaved);
  }

  bool TookAny() const { return !mTaken.empty(); }

 private:
  rlimit mSaved{};
  std::vector<int> mTaken;
};

// A file for a child process to leave what it drew in. Named by the test's
// own process: the children, which run the test again, inherit the name.
std::string InheritedPath(const char* name) {
  const std::string variable = std::string("CVM_") + name;
  const char* tmp = std::getenv("TMPDIR");
  const std::string named =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-" + std::to_string(getpid());
  setenv(variable.c_str(), named.c_str(), 0);
  return std::getenv(variable.c_str());
}

class HostileLimitsTest : public OnScreenFixture {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OnScreenFixture::SetUp();
  }

  // The drawn editor less the animated logo, whose frame depends on the time.
  std::vector<unsigned> StillPixels() {
    std::vector<unsigned> pixels = DrawnPixels();
    const int width = mGraphics->GetDrawBitmap()->getWidth();
    for (int i = 0; i < mGraphics->NControls(); ++i) {
      if (!dynamic_cast<IBitmapControlAnim2*>(mGraphics->GetControl(i))) continue;
      const IRECT& r = mGraphics->GetControl(i)->GetRECT();
      for (int y = std::max(0, r.T); y < r.B && y * width < static_cast<int>(pixels.size()); ++y) {
        for (int x = std::max(0, r.L); x < r.R && x < width; ++x) pixels[y * width + x] = 0;
      }
    }
    return pixels;
  }

  // 0 when the editor opened and drew what the given file holds.
  int OpensAndDrawsAs(const std::string& path) {
    if (!OpenView()) return 3;
    Pump(200);
    const std::vector<unsigned> pixels = StillPixels();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned> expected(pixels.size());
    in.read(reinterpret_cast<char*>(expected.data()), static_cast<std::streamsize>(expected.size() * 4));
    return in && pixels == expected ? 0 : 4;
  }
};

TEST_F(HostileLimitsTest, AnEditorAttachedWithoutDescriptorsDrawsItsImagesAndTextsOnceTheyAreFree) {
  const std::string drawn = InheritedPath("cvm-limits-drawn");
  // What the editor draws in a process that never ran short. The children
  // end with _exit: the fixture's objects live on, and are no leak.
  EXPECT_EXIT(
      {
        if (!OpenView()) _exit(1);
        Pump(200);
        const std::vector<unsigned> pixels = StillPixels();
        std::ofstream(drawn, std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // As many left as the editor's own connection to X, its images and fonts
  // take, one short of them, or none.
  for (int spare = 0; spare <= kMostSpare; ++spare) {
    EXPECT_EXIT(
        {
          alarm(kWatchdogSeconds);
          DescriptorsTaken taken(spare);
          if (!taken.TookAny()) _exit(2);
          // Whether it opens now, the host is told the truth.
          const bool attached = OpenView();
          Pump(200);
          const bool open = Cocoa() && !Cocoa()->IsWindowGone();
          taken.Release();
          if (attached != open) _exit(5);
          CloseView();
          _exit(OpensAndDrawsAs(drawn));
        },
        ::testing::ExitedWithCode(0), "")
        << spare << " descriptors left";
  }
  std::remove(drawn.c_str());
}

// The editor of an instance the bundle's factory made, drawn in a host
// window: its pixels, or none when it did not open.
std::vector<unsigned> DrawnByTheBundle(cvmtest::PluginInstance& instance) {
  X11TestHost host(600, 300);
  Steinberg::IPlugView* view = instance.Controller()->createView(Steinberg::Vst::ViewType::kEditor);
  if (!view) return {};
  view->setFrame(&host.Frame());
  std::vector<unsigned> pixels;
  if (view->attached(host.ParentHandle(), Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultTrue) {
    host.Pump(300);
    Steinberg::ViewRect size;
    view->getSize(&size);
    pixels = host.ReadPixels(0, 0, size.getWidth(), size.getHeight());
    view->removed();
  }
  view->release();
  return pixels;
}

// The first instance of a process is made while no descriptor is free: its
// editor's images cannot be sized then. It is refused, as when memory runs
// out, or its editor draws as any other's, but for the animated logo.
TEST(HostileLimitsCreationTest, AnInstanceMadeWithoutDescriptorsIsRefusedOrDrawnWhole) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int spare = 0; spare <= 2; ++spare) {
    EXPECT_EXIT(
        {
          alarm(kWatchdogSeconds);
          cvmtest::PluginModule module;
          if (!module.IsLoaded()) _exit(1);
          std::unique_ptr<cvmtest::PluginInstance> starved;
          {
            DescriptorsTaken taken(spare);
            if (!taken.TookAny()) _exit(2);
            starved = std::make_unique<cvmtest::PluginInstance>(module);
          }
          cvmtest::PluginInstance later(module);
          if (!later.IsCreated() || later.Initialize() != Steinberg::kResultOk) _exit(3);
          const std::vector<unsigned> expected = DrawnByTheBundle(later);
          if (expected.empty()) _exit(4);
          if (starved->IsCreated()) {
            if (starved->Initialize() != Steinberg::kResultOk) _exit(5);
            const std::vector<unsigned> pixels = DrawnByTheBundle(*starved);
            if (pixels.size() != expected.size()) _exit(6);
            // Only the logo's 32 x 32 frame may differ: an editor without its
            // images differs almost everywhere.
            size_t differing = 0;
            for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != expected[i];
            if (differing > 32 * 32) _exit(7);
          }
          _exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << spare << " descriptors left";
  }
}

// Tahoma, as the editor draws it: 0 when it opened and drew ink.
int DrawTahoma(std::vector<unsigned>* pPixels) {
  LICE_CachedFont font;
  if (!font.Open("Tahoma", 14, 0)) return 1;
  font.SetTextColor(LICE_RGBA(255, 255, 255, 255));
  LICE_MemBitmap bitmap(200, 30);
  LiceRect r = {0, 0, 200, 30};
  font.DrawText(&bitmap, "Murrel 0.0 dB", -1, &r, kLiceTextSingleLine);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) pPixels->push_back(bitmap.getBits()[y * bitmap.getRowSpan() + x]);
  }
  return 0;
}

TEST(HostileLimitsFontTest, AFontFirstOpenedWithoutDescriptorsIsTheSameOnceTheyAreFree) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (access("/usr/share/wine/fonts/tahoma.ttf", R_OK) != 0) GTEST_SKIP() << "fonts-wine is not installed";
  const std::string drawn = InheritedPath("cvm-limits-text");
  // With none left, or as few as fontconfig may need at once. Each in a
  // fresh process that opened no font before: the font store reads its
  // fonts once per process, so this one opens none until the children ran.
  constexpr int kSpares[] = {0, 1, 2, 3};
  for (int spare : kSpares) {
    EXPECT_EXIT(
        {
          alarm(kWatchdogSeconds);
          {
            DescriptorsTaken taken(spare);
            if (!taken.TookAny()) std::exit(2);
            std::vector<unsigned> ignored;
            // Told as memory running out: both come back.
            try {
              DrawTahoma(&ignored);
            } catch (const std::bad_alloc&) {
            }
          }
          std::vector<unsigned> pixels;
          if (DrawTahoma(&pixels) != 0) std::exit(3);
          std::ofstream(drawn + std::to_string(spare), std::ios::binary)
              .write(reinterpret_cast<const char*>(pixels.data()),
                     static_cast<std::streamsize>(pixels.size() * 4));
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << spare << " descriptors left";
  }
  std::vector<unsigned> expected;
  ASSERT_EQ(DrawTahoma(&expected), 0);
  for (int spare : kSpares) {
    const std::string path = drawn + std::to_string(spare);
    std::vector<unsigned> pixels(expected.size());
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
    EXPECT_EQ(pixels, expected) << spare << " descriptors left";
    std::remove(path.c_str());
  }
}

// The manual opened at the limit is reported opened only when the opener
// started, and opens as ever once descriptors are free.
TEST(HostileLimitsOpenerTest, TheManualIsReportedOpenedOnlyWhenItWasAndOpensOnceDescriptorsAreFree) {
  for (int spare = 0; spare <= kMostSpare; ++spare) {
    SCOPED_TRACE(std::to_string(spare) + " descriptors left");
    StandInOpener opener;
    bool opened = false;
    {
      DescriptorsTaken taken(spare);
      ASSERT_TRUE(taken.TookAny());
      opened = OpenDocument("/tmp/manual.pdf");
    }
    EXPECT_EQ(opener.WaitForCalls(1, opened ? 5000 : 500).size(), opened ? 1u : 0u);
    EXPECT_TRUE(OpenDocument("/tmp/manual.pdf"));
    EXPECT_EQ(opener.WaitForCalls(opened ? 2 : 1).size(), opened ? 2u : 1u);
  }
}

}  // namespace
