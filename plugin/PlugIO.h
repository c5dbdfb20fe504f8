#pragma once
// Glue between the plug-in base's per-channel host pointers and the signal
// library's buffers: copies of the connected channels, silence tests, copies
// back to the host, sample-rate scaling of sizes and latencies, and host and
// editor notices of a parameter value.

#include "platform/iplug/IPlugBase.h"
#include "signal/BufferTypes.h"

class PlugIO {
 public:
  PlugIO() = delete;

  // Appends a copy of nFrames samples of each connected channel with a host
  // pointer, at most two per list, lowest channel first. Not only a query: it
  // writes into the host arrays too. When one main input (or one output) was
  // copied, entry 1 of that host array is set to null, so that nothing later
  // in the block reads or writes that channel.
  static void GetPlugIOBuffers(IPlugBase* plug, double** inputs, double** outputs, int nFrames,
                               ChannelBufferList* inp, ChannelBufferList* scIn, ChannelBufferList* outp);
  // The connected channels' host pointers, without copies; absent channels are null.
  static void GetPlugIOBuffers(IPlugBase* plug, double** inputs, double** outputs, double* inp[2],
                               double* scIn[2], double* outp[2]);
  // The same for a 32-bit host's buffers.
  static void GetPlugIOBuffers(IPlugBase* plug, float** inputs, float** outputs, float* inp[2],
                               float* scIn[2], float* outp[2]);

  // Buffer 0 of both lists silent (and buffer 1 of both when both have it); false for an empty list.
  static bool IsAllZero(const ChannelBufferList& inp, const ChannelBufferList& outp);
  static bool IsAllZero(double* inp[2], double* outp[2], int nFrames);

  // Buffers of any size other than nFrames are skipped.
  static void CopyToPlugOutputs(const ChannelBufferList& outp, double** outputs, int nFrames);
  static void CopyBuffers(double* inp[2], double* outp[2], int nFrames);

  // The input and output samples of channel index; a missing input falls back to channel 0.
  static bool GetChannelPair(int index, double* inp[2], double* outp[2], double** inSamples,
                             double** outSamples);
  static bool GetChannelPair(int index, ChannelBufferList& inp, ChannelBufferList& outp, double** inSamples,
                             double** outSamples);
  static bool GetChannelPair(int index, ChannelBufferList& inp, ChannelBufferList& outp,
                             WDL_TypedBuf<double>** inBuf, WDL_TypedBuf<double>** outBuf);

  // Sizes scaled by the whole multiple of 44100 Hz nearest to the sample rate (at least 1).
  static int ComputeBufferSize(int bufferSize, double sampleRate);
  static double ComputeBufferSizeCoeff(IPlugBase* plug, int bufferSize);
  // The scaled buffer raised to whole host blocks (block size positive).
  static int ComputeLatency(IPlugBase* plug, int nativeBufferSize, double sampleRate);
  static void UpdateLatency(IPlugBase* plug, int nativeBufferSize, int nativeLatency, double sampleRate);

  static void InformHostAndGui(IPlugBase* plug, int paramIdx);
};
