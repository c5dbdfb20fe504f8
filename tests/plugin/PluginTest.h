#pragma once
// What the plug-in tests share: the bundle loaded once per suite, plug-ins
// started as hosts start them, and the numbers a host can expect.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "tests/host/PluginInstance.h"
#include "tests/host/PluginModule.h"
#include "tests/host/ProcessBlock.h"
#include "tests/support/PluginNumbers.h"

namespace cvmtest {

// Values a hostile host may send.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The gain's range in dB, mapped linearly to the host's [0, 1].
inline double GainNormalized(double dB) { return (dB - kMinDB) / (kMaxDB - kMinDB); }
// The gain a host's value sets: the plug-in clamps it to [0, 1].
inline double DBOfNormalized(double normalized) {
  return kMinDB + std::clamp(normalized, 0.0, 1.0) * (kMaxDB - kMinDB);
}
// What a host's buffer holds before the plug-in writes it.
constexpr double kStale = 777.0;
// The factor of a gain in dB, with the plug-in's own constant.
inline double GainFactor(double dB) { return std::exp(dB * 0.1151292546497); }
// One smoother step towards target, as the plug-in takes it per frame.
inline double SmootherStep(double current, double target) { return (1.0 - 0.999) * target + current * 0.999; }

// Samples as a host stores them: 32-bit hosts see the float rounding.
inline double Tolerance(Steinberg::Vst::SymbolicSampleSizes size, double value) {
  return size == Steinberg::Vst::kSample32 ? 1e-6 * std::fabs(value) + 1e-7
                                           : 1e-12 * std::fabs(value) + 1e-15;
}

// A host's UTF-16 text, as the interfaces take it.
inline Steinberg::Vst::TChar* Text16(const std::u16string& text) {
  return const_cast<Steinberg::Vst::TChar*>(reinterpret_cast<const Steinberg::Vst::TChar*>(text.c_str()));
}

// Hands point a "TextMessage" made by the plug-in's host, as a host sends one.
inline Steinberg::tresult NotifyText(PluginInstance& plug, Steinberg::Vst::IConnectionPoint* point,
                                     const std::u16string& text) {
  void* obj = nullptr;
  Steinberg::TUID cid;
  Steinberg::Vst::IMessage::iid.toTUID(cid);
  if (plug.Host().createInstance(cid, cid, &obj) != Steinberg::kResultOk) return Steinberg::kInternalError;
  auto* message = static_cast<Steinberg::Vst::IMessage*>(obj);
  message->setMessageID("TextMessage");
  message->getAttributes()->setString("Text", Text16(text));
  const Steinberg::tresult result = point->notify(message);
  message->release();
  return result;
}

inline std::string Narrow(const Steinberg::Vst::String128 text) {
  char narrow[129] = {};
  Steinberg::UString(const_cast<Steinberg::Vst::TChar*>(text), 128).toAscii(narrow, 128);
  return narrow;
}

// The 8 bytes of a double, as the state carries it.
inline PluginInstance::Bytes BytesOf(double value) {
  PluginInstance::Bytes bytes(sizeof(value));
  std::memcpy(bytes.data(), &value, sizeof(value));
  return bytes;
}

inline PluginInstance::Bytes Concat(PluginInstance::Bytes a, const PluginInstance::Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline double DoubleAt(const PluginInstance::Bytes& bytes, size_t at = 0) {
  double value = 0.0;
  if (bytes.size() >= at + sizeof(value)) std::memcpy(&value, bytes.data() + at, sizeof(value));
  return value;
}

class PluginTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sModule = new PluginModule(); }
  static void TearDownTestSuite() {
    delete sModule;
    sModule = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(sModule->IsLoaded()) << sModule->Error(); }

  static std::unique_ptr<PluginInstance> MakePlugin(const std::string& hostName = "CV Murrel Test Host") {
    auto plug = std::make_unique<PluginInstance>(*sModule, hostName);
    EXPECT_TRUE(plug->IsCreated());
    return plug;
  }

  // Initialised, buses of the given channel count, set up and processing.
  static std::unique_ptr<PluginInstance> MakeStarted(int channels, Steinberg::Vst::SymbolicSampleSizes size,
                                                     Steinberg::int32 maxBlockSize = 4096) {
    auto plug = MakePlugin();
    EXPECT_EQ(plug->Initialize(), Steinberg::kResultOk);
    EXPECT_EQ(plug->SetBusArrangements(channels, channels), Steinberg::kResultTrue);
    EXPECT_TRUE(plug->Start(44100.0, maxBlockSize, size));
    return plug;
  }

  // A block of 0 frames with buffers takes the restart fade that every set-up arms.
  static void ConsumeFade(PluginInstance& plug, Steinberg::Vst::SymbolicSampleSizes size, int channels) {
    ProcessBlock block(size, channels, channels, 0);
    EXPECT_EQ(plug.Process(block), Steinberg::kResultOk);
  }

  // Sets a parameter through the block's input queue, in a block of its own.
  static void SendParam(PluginInstance& plug, Steinberg::Vst::SymbolicSampleSizes size, int channels,
                        Steinberg::Vst::ParamID id, double value) {
    ProcessBlock block(size, channels, channels, 0);
    block.SetNoBuses();
    block.InputChanges().Add(id, 0, value);
    EXPECT_EQ(plug.Process(block), Steinberg::kResultOk);
  }

  inline static PluginModule* sModule = nullptr;
};

// One plug-in per test, created and initialised as a host scanning it would.
class InitializedPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    mPlug = MakePlugin();
    ASSERT_EQ(mPlug->Initialize(), Steinberg::kResultOk);
  }

  std::unique_ptr<PluginInstance> mPlug;
};

}  // namespace cvmtest
