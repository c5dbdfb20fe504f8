#pragma once

// dst[i] = src[i] times the gain for i in [from, to): multiplied in double and
// rounded once to the sample's type, so a float gives the bits its 64-bit copy
// would. dst may be src itself.
void ScaleSamples(const float* src, float* dst, int from, int to, double gain);
void ScaleSamples(const double* src, double* dst, int from, int to, double gain);

// The two forms that ScaleSamples chooses between, once, by the processor:
// the same samples either way.
namespace SampleScaling {

bool ProcessorHasAvx();
void ScaleSse2(const float* src, float* dst, int from, int to, double gain);
void ScaleSse2(const double* src, double* dst, int from, int to, double gain);
// Only where ProcessorHasAvx().
void ScaleAvx(const float* src, float* dst, int from, int to, double gain);
void ScaleAvx(const double* src, double* dst, int from, int to, double gain);

}  // namespace SampleScaling
