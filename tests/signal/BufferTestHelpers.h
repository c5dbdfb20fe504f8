#pragma once
// Conversions between test literals and sample buffers, and a tolerant
// element-wise comparison, for the tests of the buffer helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/wdl/heapbuf.h"

template <class T = double>
WDL_TypedBuf<T> MakeBuf(const std::vector<T>& values) {
  WDL_TypedBuf<T> buf;
  buf.Add(values.data(), static_cast<int>(values.size()));
  return buf;
}

template <class T>
std::vector<T> ToVector(const WDL_TypedBuf<T>& buf) {
  return std::vector<T>(buf.Get(), buf.Get() + buf.GetSize());
}

// Element-wise within tolerance; NaN matches NaN and infinities match themselves.
inline void ExpectValuesNear(const std::vector<double>& actual, const std::vector<double>& expected,
                             double tolerance, const std::string& what = "") {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); i++) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(actual[i])) << what << " [" << i << "] = " << actual[i];
    } else if (std::isinf(expected[i])) {
      EXPECT_EQ(actual[i], expected[i]) << what << " [" << i << "]";
    } else {
      EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
    }
  }
}

// More doubles than a buffer can hold: their byte count exceeds INT_MAX.
constexpr int kUnallocatableDoubles = 300000000;
