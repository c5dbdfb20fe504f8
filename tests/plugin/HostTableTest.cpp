// The host table: which host the plug-in base finds in the host's name.

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/iplug/PlugBaseStub.h"

namespace {

TEST(HostTableTest, HostIsIdentifiedByTheFirstTableEntryInItsLowerCasedName) {
  struct Case {
    const char* name;
    int host;
  };
  const Case cases[] = {
      {"Steinberg CUBASE 12", kHostCubase},
      {"Reaper64", kHostReaper},
      {"Logic Pro", kHostLogic},
      {"Acoustica Mixcraft", kHostMixcraft},
      {"Ableton Live with logic", kHostAbletonLive},
      {"Digital logic", kHostLogic},
      {"Digital Performer", kHostDigitalPerformer},
      {"VST3PluginTestHost", kHostVST3TestHost},
      {"Ardour", kHostArdour},
      {"Bitwig Studio", kHostUnknown},
      {"", kHostUnknown},
  };
  for (const Case& c : cases) {
    PlugBaseStub plug;
    EXPECT_EQ(plug.GetHost(), kHostUninit);
    plug.SetHost(c.name, 0);
    EXPECT_EQ(plug.GetHost(), c.host) << c.name;
  }
  // The table looks at the first 263 characters only.
  const std::string longName = std::string(263, 'x') + "reaper";
  PlugBaseStub plug;
  plug.SetHost(longName.c_str(), 0);
  EXPECT_EQ(plug.GetHost(), kHostUnknown);
}

}  // namespace
