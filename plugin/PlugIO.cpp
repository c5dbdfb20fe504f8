/*
 * Carries samples between the host's channel pointers and the signal code, either through copies
 * in the caller's lists or through pairs of the host's own pointers. On the copying path a caller
 * fills its lists with GetPlugIOBuffers, works on them and returns the results with
 * CopyToPlugOutputs, which matches list entry k to host output k. Main inputs come first in the
 * host array and side-chain inputs follow. The class holds no state: what lasts from block to
 * block lives in the plug-in and in the caller's lists.
 */
#include "plugin/PlugIO.h"

#include <cmath>
#include <cstring>

#include "platform/iplug/IGraphics.h"

namespace {

// Relative to a full scale of 1.0 this is -320 dB; a sample exactly at the limit still counts as
// silent.
constexpr double kSilence = 1e-16;
constexpr double kReferenceRate = 44100.0;
constexpr double kRateTolerance = 1e-8;

// The copy reuses the storage that the list kept from earlier blocks; one
// that cannot get its memory ends up empty.
void AppendCopy(const double* samples, int nFrames, ChannelBufferList* list) {
  WDL_TypedBuf<double>& copy = list->AppendSpare();
  if (nFrames > 0 && copy.ResizeOK(nFrames, false)) {
    std::memcpy(copy.Get(), samples, sizeof(double) * nFrames);
  } else {
    // The empty entry stays in the list, so later channels keep their places, and its size differs
    // from a positive nFrames, which is how a failed copy is recognised.
    copy.Resize(0, false);
  }
}

// Stops at the first audible sample; a buffer without frames counts as silent.
bool IsSilent(const double* samples, int nFrames) {
  for (int i = 0; i < nFrames; ++i) {
    if (std::fabs(samples[i]) > kSilence) return false;
  }
  return true;
}

bool IsSilent(const WDL_TypedBuf<double>& buf) { return IsSilent(buf.Get(), buf.GetSize()); }

// Positions are channel numbers here: with only input 1 connected, inp[0] is null and inp[1] is
// set, whereas a list would hold that channel as entry 0. A connected channel without a host
// buffer gives null as well, so callers need to test the pointer alone.
template <class Sample>
void ConnectedPairs(IPlugBase* plug, Sample** inputs, Sample** outputs, Sample* inp[2], Sample* scIn[2],
                    Sample* outp[2]) {
  const int numSc = plug->mMaxScChans;
  // An entry "2-2-2" makes four inputs, two of them side chain: numMain is 2, the main pair is 0
  // and 1, the side chain 2 and 3.
  const int numMain = plug->NInChannels() - numSc;
  inp[0] = numMain >= 1 && plug->IsInChannelConnected(0) ? inputs[0] : nullptr;
  inp[1] = numMain >= 2 && plug->IsInChannelConnected(1) ? inputs[1] : nullptr;
  scIn[0] = numSc >= 1 && plug->IsInChannelConnected(numMain) ? inputs[numMain] : nullptr;
  scIn[1] = numSc >= 2 && plug->IsInChannelConnected(numMain + 1) ? inputs[numMain + 1] : nullptr;
  // Unlike the copying overload, this does not fetch the outputs' earlier contents.
  for (int c = 0; c < 2; ++c) outp[c] = plug->IsOutChannelConnected(c) ? outputs[c] : nullptr;
}

// 48000 Hz gives 1.09 and so 1, 96000 Hz gives 2.18 and so 2; 16000 Hz would round to 0 and is
// raised to 1.
double RateFactor(double sampleRate) {
  const double factor = std::round(sampleRate / kReferenceRate);
  return factor < 1.0 ? 1.0 : factor;
}

}  // namespace

void PlugIO::GetPlugIOBuffers(IPlugBase* plug, double** inputs, double** outputs, int nFrames,
                              ChannelBufferList* inp, ChannelBufferList* scIn, ChannelBufferList* outp) {
  const int numSc = plug->mMaxScChans;
  const int numMain = plug->NInChannels() - numSc;
  // The lists may already hold entries, so the copies made by this call are counted as the growth
  // from these sizes.
  const size_t mainBefore = inp->size();
  const size_t outBefore = outp->size();

  if (numMain >= 1) {
    if (plug->IsInChannelConnected(0) && inputs[0]) AppendCopy(inputs[0], nFrames, inp);
    if (numMain >= 2 && plug->IsInChannelConnected(1) && inputs[1]) AppendCopy(inputs[1], nFrames, inp);
  }
  if (numSc >= 1) {
    if (plug->IsInChannelConnected(numMain) && inputs[numMain]) AppendCopy(inputs[numMain], nFrames, scIn);
    if (numSc >= 2 && plug->IsInChannelConnected(numMain + 1) && inputs[numMain + 1]) {
      AppendCopy(inputs[numMain + 1], nFrames, scIn);
    }
  }
  for (int c = 0; c < 2 && c < plug->NOutChannels(); ++c) {
    if (!plug->IsOutChannelConnected(c) || !outputs[c]) continue;
    // Must precede the copy, which is meant to hold what the output contains at this point.
    plug->FetchOutputContents(c, nFrames);
    AppendCopy(outputs[c], nFrames, outp);
  }

  // A single copy leaves channel 1 without a buffer for this block.
  if (inp->size() - mainBefore == 1 && plug->NInChannels() >= 2) inputs[1] = nullptr;
  // Must follow the loop above, which still reads outputs[1].
  if (outp->size() - outBefore == 1 && plug->NOutChannels() >= 2) outputs[1] = nullptr;
}

void PlugIO::GetPlugIOBuffers(IPlugBase* plug, double** inputs, double** outputs, double* inp[2],
                              double* scIn[2], double* outp[2]) {
  ConnectedPairs(plug, inputs, outputs, inp, scIn, outp);
}

void PlugIO::GetPlugIOBuffers(IPlugBase* plug, float** inputs, float** outputs, float* inp[2], float* scIn[2],
                              float* outp[2]) {
  ConnectedPairs(plug, inputs, outputs, inp, scIn, outp);
}

bool PlugIO::IsAllZero(const ChannelBufferList& inp, const ChannelBufferList& outp) {
  if (inp.empty() || outp.empty()) return false;
  if (!IsSilent(inp[0]) || !IsSilent(outp[0])) return false;
  if (inp.size() >= 2 && outp.size() >= 2) return IsSilent(inp[1]) && IsSilent(outp[1]);
  return true;
}

bool PlugIO::IsAllZero(double* inp[2], double* outp[2], int nFrames) {
  if (!inp[0] || !outp[0]) return false;
  if (!IsSilent(inp[0], nFrames) || !IsSilent(outp[0], nFrames)) return false;
  if (inp[1] && outp[1]) return IsSilent(inp[1], nFrames) && IsSilent(outp[1], nFrames);
  return true;
}

void PlugIO::CopyToPlugOutputs(const ChannelBufferList& outp, double** outputs, int nFrames) {
  for (size_t i = 0; i < outp.size(); ++i) {
    // The host array needs at least as many entries as the list, since its pointer is read before
    // the size is compared.
    if (!outputs[i] || outp[i].GetSize() != nFrames || nFrames <= 0) continue;
    std::memcpy(outputs[i], outp[i].Get(), sizeof(double) * nFrames);
  }
}

void PlugIO::CopyBuffers(double* inp[2], double* outp[2], int nFrames) {
  for (int c = 0; c < 2; ++c) {
    // memmove, because a host may pass the same or overlapping memory for a channel's input and
    // output. Channel 0 is written before channel 1 is read, so output 0 must not overlap input 1.
    if (inp[c] && outp[c] && nFrames > 0) std::memmove(outp[c], inp[c], sizeof(double) * nFrames);
  }
}

bool PlugIO::GetChannelPair(int index, double* inp[2], double* outp[2], double** inSamples,
                            double** outSamples) {
  *inSamples = nullptr;
  *outSamples = nullptr;
  if (index < 0 || index > 1 || !outp[index]) return false;
  *outSamples = outp[index];
  *inSamples = inp[index] ? inp[index] : inp[0];
  // With a mono input, index 1 gets input 0 and output 1. When no input exists the answer is false
  // although the output pointer is already set.
  return *inSamples != nullptr;
}

bool PlugIO::GetChannelPair(int index, ChannelBufferList& inp, ChannelBufferList& outp, double** inSamples,
                            double** outSamples) {
  *inSamples = nullptr;
  *outSamples = nullptr;
  if (index < 0 || index >= static_cast<int>(outp.size())) return false;
  *outSamples = outp[index].Get();
  if (inp.empty()) return false;
  *inSamples = index < static_cast<int>(inp.size()) ? inp[index].Get() : inp[0].Get();
  return *inSamples != nullptr;
}

bool PlugIO::GetChannelPair(int index, ChannelBufferList& inp, ChannelBufferList& outp,
                            WDL_TypedBuf<double>** inBuf, WDL_TypedBuf<double>** outBuf) {
  *inBuf = nullptr;
  *outBuf = nullptr;
  if (index < 0 || index >= static_cast<int>(outp.size())) return false;
  *outBuf = &outp[index];
  if (inp.empty()) return false;
  *inBuf = index < static_cast<int>(inp.size()) ? &inp[index] : &inp[0];
  // The results point at the list entries themselves, so resizing one changes the list. An empty
  // buffer still answers true here, as only the entry's presence is tested.
  return true;
}

int PlugIO::ComputeBufferSize(int bufferSize, double sampleRate) {
  return static_cast<int>(bufferSize * RateFactor(sampleRate));
}

// The factor is whole, so the quotient is the factor itself: 1024 at 96000 Hz gives 2048 / 1024 =
// 2. bufferSize must not be 0.
double PlugIO::ComputeBufferSizeCoeff(IPlugBase* plug, int bufferSize) {
  const double scaled = std::trunc(bufferSize * RateFactor(plug->GetSampleRate()));
  return scaled / bufferSize;
}

int PlugIO::ComputeLatency(IPlugBase* plug, int nativeBufferSize, double sampleRate) {
  const double factor = RateFactor(sampleRate);
  const double blockSize = plug->GetBlockSize();
  const double n = nativeBufferSize;
  // With a buffer of 1000, factor 2 and blocks of 512, 2000 is raised to four blocks, 2048; the
  // rest is 1024 - 1000 = 24 and the result 2024. With factor 1 the result is the buffer size
  // itself.
  const double raised = blockSize * std::ceil(n * factor / blockSize);
  const double rest = std::trunc(raised / factor - n);
  return static_cast<int>(std::trunc(raised - rest));
}

void PlugIO::UpdateLatency(IPlugBase* plug, int nativeBufferSize, int nativeLatency, double sampleRate) {
  // nativeLatency counts only at 44100 Hz; other rates, 48000 Hz included, derive the latency from
  // the buffer size.
  if (std::fabs(sampleRate - kReferenceRate) < kRateTolerance) {
    plug->SetLatency(nativeLatency);
  } else {
    plug->SetLatency(ComputeLatency(plug, nativeBufferSize, sampleRate));
  }
}

void PlugIO::InformHostAndGui(IPlugBase* plug, int paramIdx) {
  const IParam* param = plug->GetParam(paramIdx);
  if (!param) return;
  const double normalized = param->GetNormalized();
  // Begin and End enclose the change as one edit for the host, so the null test must come before
  // them and no return may come between.
  plug->BeginInformHostOfParamChange(paramIdx);
  if (plug->mGraphics) plug->mGraphics->SetParameterFromPlug(paramIdx, normalized, true);
  plug->InformHostOfParamChange(paramIdx, normalized);
  plug->EndInformHostOfParamChange(paramIdx);
}
