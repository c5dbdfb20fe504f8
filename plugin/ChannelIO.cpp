// The plug-in base's channel configuration: the channel-I/O string with its
// side-chain counts, the side-chain copy test and the default labels (the
// connection tests are inline in the header).

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/iplug/IPlugBase.h"

namespace {

// Reads "in-out[-sc]" as a formatted read of three hyphenated integers
// would: leading white space skipped, stopping at the first character that
// does not fit; missing numbers stay 0.
void ReadEntry(const char* entry, int* numbers, int count) {
  const char* at = entry;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (*at != '-') return;
      ++at;
    }
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at) return;
    // Halved bounds, so that in + sc cannot overflow.
    numbers[i] = static_cast<int>(value > INT_MAX / 2   ? INT_MAX / 2
                                  : value < INT_MIN / 2 ? INT_MIN / 2
                                                        : value);
    at = end;
  }
}

}  // namespace

void IPlugBase::MakeChannels(const char* channelIOStr) {
  int maxIn = 0, maxOut = 0, maxSc = 0;
  for (const char* entry = channelIOStr; entry;) {
    int numbers[3] = {0, 0, 0};
    ReadEntry(entry, numbers, 3);
    const int in = numbers[0], out = numbers[1], sc = numbers[2];
    AddOwned(&mChannelIO, new ChannelIO{in + sc, out, sc});
    if (sc > maxSc) maxSc = sc;
    if (out > maxOut) maxOut = out;
    if (in + sc > maxIn) maxIn = in + sc;
    // Every space starts an entry, so two spaces read the following entry twice.
    const char* space = std::strchr(entry, ' ');
    entry = space ? space + 1 : nullptr;
  }

  if (!mInData.ResizeOK(maxIn) || !mInFloatData.ResizeOK(maxIn) || !mKeptInData.ResizeOK(maxIn) ||
      !mOutData.ResizeOK(maxOut) || !mOutFloatData.ResizeOK(maxOut) || !mKeptOutData.ResizeOK(maxOut) ||
      !mPassThroughFrame.ResizeOK(maxOut))
    throw std::bad_alloc();
  mMaxScChans = maxSc;
  for (int i = 0; i < mInData.GetSize(); ++i) {
    mInData.Get()[i] = nullptr;
    mInFloatData.Get()[i] = nullptr;
    auto* channel = new InChannel();
    channel->mSrc = mInData.Get() + i;
    channel->mFSrc = mInFloatData.Get() + i;
    AddOwned(&mInChannels, channel);
  }
  for (int i = 0; i < mOutData.GetSize(); ++i) {
    mOutData.Get()[i] = nullptr;
    mOutFloatData.Get()[i] = nullptr;
    auto* channel = new OutChannel();
    channel->mDest = mOutData.Get() + i;
    channel->mFDest = mOutFloatData.Get() + i;
    AddOwned(&mOutChannels, channel);
  }
}

void IPlugBase::DetectSideChainCopies(int nFrames) {
  if (GetHost() != kHostLogic) return;
  const int n = NInChannels() - mMaxScChans;
  double** inputs = mInData.Get();
  if (n < 1 || mMaxScChans < 1 || !inputs[0] || !inputs[n]) return;
  const size_t bytes = sizeof(double) * static_cast<size_t>(nFrames > 0 ? nFrames : 0);
  mInChannels.Get(n)->mIsMainInputCopy = std::memcmp(inputs[0], inputs[n], bytes) == 0;
  if (n < 2 || !inputs[1] || mMaxScChans < 2 || !inputs[n + 1]) return;
  mInChannels.Get(n + 1)->mIsMainInputCopy = std::memcmp(inputs[1], inputs[n + 1], bytes) == 0;
}

void IPlugBase::SetDefaultIOLabels() {
  const int main = NInChannels() - mMaxScChans;
  const int sc = mMaxScChans;
  if (GetAPI() != kAPIVST2) {
    if (main > 0) SetInputBusLabel(0, "main input");
    if (sc > 0) SetInputBusLabel(1, "sc input");
    if (NOutChannels() > 0) SetOutputBusLabel(0, "output");
    return;
  }
  if (main == 1) SetInputLabel(0, "main input");
  if (main >= 2) {
    SetInputLabel(0, "main input L");
    SetInputLabel(1, "main input R");
  }
  if (sc == 2) {
    SetInputLabel(NInChannels() - 2, "sc input L");
    SetInputLabel(NInChannels() - 1, "sc input R");
  }
  if (NOutChannels() == 1) SetOutputLabel(0, "output");
  if (NOutChannels() == 2) {
    SetOutputLabel(0, "output L");
    SetOutputLabel(1, "output R");
  }
}
