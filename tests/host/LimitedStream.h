#pragma once
// A host's stream over memory that takes or gives at most `room` bytes in
// all, as a full disk or a truncated file may.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "tests/host/HostUnknown.h"

namespace cvmtest {

// A call that meets the room moves what it may and answers `answer`; a read
// that meets the end of the contents first moves what there is and answers
// ok, as a file does. The count is the bytes moved plus `countOff`, or is
// left unwritten when `noCount`.
class LimitedStream : public Uncounted<Steinberg::IBStream> {
 public:
  using Bytes = std::vector<uint8_t>;

  explicit LimitedStream(Bytes contents = {}, Steinberg::int64 room = INT_MAX,
                         Steinberg::tresult answer = Steinberg::kResultOk, Steinberg::int32 countOff = 0,
                         bool noCount = false)
      : mContents(std::move(contents)), mRoom(room), mAnswer(answer), mCountOff(countOff), mNoCount(noCount) {}

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override {
    const Steinberg::int64 size = static_cast<Steinberg::int64>(mContents.size());
    const Steinberg::int32 n = Movable(numBytes, std::min(size, mRoom));
    if (n > 0) std::memcpy(buffer, mContents.data() + mPos, static_cast<size_t>(n));
    mPos += n;
    const bool roomEndsFirst = mRoom <= size;
    return Answer(n, n == numBytes || !roomEndsFirst ? Steinberg::kResultOk : mAnswer, numBytesRead);
  }
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override {
    const Steinberg::int32 n = Movable(numBytes, mRoom);
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (static_cast<Steinberg::int64>(mContents.size()) < mPos + n) mContents.resize(static_cast<size_t>(mPos + n));
    if (n > 0) std::memcpy(mContents.data() + mPos, bytes, static_cast<size_t>(n));
    mPos += n;
    return Answer(n, n == numBytes ? Steinberg::kResultOk : mAnswer, numBytesWritten);
  }
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override {
    const Steinberg::int64 base = mode == kIBSeekSet   ? 0
                                  : mode == kIBSeekCur ? mPos
                                                       : static_cast<Steinberg::int64>(mContents.size());
    if (base + pos < 0) return Steinberg::kResultFalse;
    mPos = base + pos;
    if (result) *result = mPos;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override {
    if (!pos) return Steinberg::kInvalidArgument;
    *pos = mPos;
    return Steinberg::kResultOk;
  }

  const Bytes& Contents() const { return mContents; }

 private:
  Steinberg::int32 Movable(Steinberg::int32 asked, Steinberg::int64 end) const {
    return static_cast<Steinberg::int32>(std::max<Steinberg::int64>(0, std::min<Steinberg::int64>(asked, end - mPos)));
  }
  Steinberg::tresult Answer(Steinberg::int32 moved, Steinberg::tresult answer, Steinberg::int32* count) const {
    if (count && !mNoCount) *count = moved + mCountOff;
    return answer;
  }

  Bytes mContents;
  Steinberg::int64 mPos = 0;
  Steinberg::int64 mRoom;
  Steinberg::tresult mAnswer;
  Steinberg::int32 mCountOff;
  bool mNoCount;
};

}  // namespace cvmtest
