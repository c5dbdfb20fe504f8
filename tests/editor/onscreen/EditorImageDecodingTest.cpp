// The editor of the built bundle decodes its images on threads of its own
// while its window opens; none of them outlives the view, however soon it
// closes. (That the window shows what the editor draws is EditorBundleTest's.)

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/iplug/IBitmapCache.h"
#include "tests/host/X11TestHost.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"

using namespace Steinberg;

namespace {

// The threads of this process that decode images.
int DecodingThreads() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name == IBitmapCache::kDecodingThreadName;
  }
  return count;
}

TEST(EditorImageDecodingTest, ClosingTheViewLeavesNoDecodingThread) {
  X11TestHost host(600, 300);
  ASSERT_TRUE(host.IsOpen()) << "no X display (run under xvfb-run)";
  cvmtest::PluginModule module;
  ASSERT_TRUE(module.IsLoaded()) << module.Error();
  cvmtest::PluginInstance plug(module);
  ASSERT_TRUE(plug.IsCreated());
  ASSERT_EQ(plug.Initialize(), kResultOk);

  IPlugView* view = host.AttachEditor(plug.Controller());
  ASSERT_NE(view, nullptr);
  // Closed at once, before a frame was drawn.
  view->removed();
  view->release();
  // A joined thread's task may stay listed for a moment while the kernel
  // finishes its exit; one still decoding the knob's strip stays longer.
  for (int i = 0; i < 10 && DecodingThreads() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  EXPECT_EQ(DecodingThreads(), 0);
}

}  // namespace
