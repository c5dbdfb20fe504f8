#pragma once
// Follows the edits that a recording handler hears and checks that each
// belongs to a well-formed gesture of its parameter: a begin, performs of
// normalised values, an end.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/host/ComponentHandler.h"

namespace cvmtest {

class GestureCheck {
 public:
  using Event = RecordingComponentHandler::Event;
  using Call = RecordingComponentHandler::Call;

  // The events that came after those of the last call.
  void CheckNew(const std::vector<Event>& events) {
    for (; mChecked < events.size(); ++mChecked) {
      const Event& e = events[mChecked];
      switch (e.call) {
        case Call::kBeginEdit:
          EXPECT_FALSE(mOpen[e.id]) << "beginEdit inside a gesture of " << e.id;
          mOpen[e.id] = true;
          break;
        case Call::kPerformEdit:
          EXPECT_TRUE(mOpen[e.id]) << "performEdit outside a gesture of " << e.id;
          EXPECT_TRUE(e.value >= 0.0 && e.value <= 1.0) << "performEdit of " << e.value;
          break;
        case Call::kEndEdit:
          EXPECT_TRUE(mOpen[e.id]) << "endEdit outside a gesture of " << e.id;
          mOpen[e.id] = false;
          break;
        default:
          break;
      }
    }
  }
  bool AnyOpen() const {
    for (const auto& entry : mOpen)
      if (entry.second) return true;
    return false;
  }
  // The handler has heard the last of the plug-in that began them.
  void ForgetOpen() { mOpen.clear(); }
  // The handler's events were cleared: its next one is the first.
  void RestartFromFirst() { mChecked = 0; }

 private:
  size_t mChecked = 0;
  std::map<Steinberg::Vst::ParamID, bool> mOpen;
};

}  // namespace cvmtest
