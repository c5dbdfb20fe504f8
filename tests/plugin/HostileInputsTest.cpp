// What a hostile but legal host hands the processor: streams that fail as
// the plug-in writes or reads them, parameter queues that answer oddly,
// transport contexts out of the ordinary, calls in odd orders.

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "tests/host/HostUnknown.h"
#include "tests/plugin/PluginTest.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace cvmtest {
namespace {

using Bytes = PluginInstance::Bytes;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A stream that takes or gives at most `room` bytes in all, then answers as
// a full disk or a truncated file may: with `answer`, and with a count that
// is the bytes it moved plus `countOff` (or left unwritten when `noCount`).
class FailingStream : public Uncounted<IBStream> {
 public:
  FailingStream(Bytes contents, int32 room, tresult answer, int32 countOff = 0, bool noCount = false)
      : mContents(std::move(contents)), mRoom(room), mAnswer(answer), mCountOff(countOff), mNoCount(noCount) {}

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    const int32 left = static_cast<int32>(mContents.size()) - mPos;
    const int32 n = std::max(0, std::min({numBytes, left, mRoom - mPos}));
    if (n > 0) std::memcpy(buffer, mContents.data() + mPos, static_cast<size_t>(n));
    mPos += n;
    return Answer(n, numBytes, numBytesRead);
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
    const int32 n = std::max(0, std::min(numBytes, mRoom - mPos));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    mContents.insert(mContents.end(), bytes, bytes + n);
    mPos += n;
    return Answer(n, numBytes, numBytesWritten);
  }
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult PLUGIN_API tell(int64*) override { return kNotImplemented; }

  const Bytes& Contents() const { return mContents; }

 private:
  tresult Answer(int32 moved, int32 asked, int32* count) const {
    if (count && !mNoCount) *count = moved + mCountOff;
    return moved == asked ? kResultOk : mAnswer;
  }

  Bytes mContents;
  int32 mPos = 0;
  int32 mRoom;
  tresult mAnswer;
  int32 mCountOff;
  bool mNoCount;
};

class HostileInputsTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakeStarted(2, kSample64, 512);
  }

  double GainDB() { return DoubleAt(mPlug->GetComponentState()); }

  std::unique_ptr<PluginInstance> mPlug;
};

// A host that saves into a stream that cannot take the state (a full disk,
// a read-only stream) must learn that the state was not saved.
TEST_F(HostileInputsTest, AStateThatCouldNotBeWrittenIsNotReportedAsSaved) {
  struct Case {
    const char* name;
    int32 room;
    tresult answer;
    int32 countOff;
    bool noCount;
    bool saved;
  };
  const Case cases[] = {
      {"refuses every byte", 0, kResultFalse, 0, false, false},
      {"takes 4 bytes, answers false", 4, kResultFalse, 0, false, false},
      {"takes 4 bytes, answers ok with its count", 4, kResultOk, 0, false, false},
      {"takes nothing, answers ok with its count", 0, kResultOk, 0, false, false},
      {"takes all, answers ok with its count", INT_MAX, kResultFalse, 0, false, true},
      // A stream that takes everything and leaves the count unwritten is believed.
      {"takes all, answers ok without a count", INT_MAX, kResultFalse, 0, true, true},
  };
  ASSERT_EQ(mPlug->Controller()->setParamNormalized(kGainId, GainNormalized(-6.0)), kResultOk);
  for (const Case& c : cases) {
    FailingStream component({}, c.room, c.answer, c.countOff, c.noCount);
    FailingStream controller({}, c.room, c.answer, c.countOff, c.noCount);
    EXPECT_EQ(mPlug->Component()->getState(&component) == kResultOk, c.saved) << c.name;
    EXPECT_EQ(mPlug->Controller()->getState(&controller) == kResultOk, c.saved) << c.name;
  }
}

}  // namespace
}  // namespace cvmtest
