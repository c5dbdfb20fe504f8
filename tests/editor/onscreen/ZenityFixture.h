#pragma once
// Tests that drive the real zenity on the X server, answered with synthetic
// keys as a user would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "tests/host/X11TestHost.h"

class ZenityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mHost.reset(new X11TestHost(100, 100));
    ASSERT_TRUE(mHost->IsOpen()) << "no X display (run under xvfb-run)";
    ASSERT_EQ(access("/usr/bin/zenity", X_OK), 0)
        << "zenity is not installed (tools/install-deps.sh --tests)";
    unsetenv("XDG_CURRENT_DESKTOP");
    // No accessibility bus on a bare X server: GTK would wait for it.
    setenv("NO_AT_BRIDGE", "1", 1);
  }

  // zenity's window once it is up and has the keyboard, or 0.
  unsigned long WaitForZenity() {
    for (int tries = 0; tries < 300; ++tries) {
      if (unsigned long window = mHost->FindTopLevel("Zenity")) {
        // Let GTK finish laying out and focusing its first field or button.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return mHost->Focus(window) ? window : 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  std::unique_ptr<X11TestHost> mHost;
};
