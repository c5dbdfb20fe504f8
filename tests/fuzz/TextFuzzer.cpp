// The texts a host hands the controller: getParamValueByString with any
// UTF-16 (unterminated within its String128 too), getParamStringByValue
// with any double, and IConnectionPoint::notify with a host's own message
// whose attributes answer anything.

#include <cstring>
#include <string>

#include "pluginterfaces/vst/ivstmessage.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/host/HostUnknown.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// An attribute list that answers every getString with the input's text,
// filling as much of the buffer as it likes, terminated or not.
class AnyAttributes : public cvmtest::Uncounted<IAttributeList> {
 public:
  AnyAttributes(std::u16string text, tresult answer, bool fill)
      : mText(std::move(text)), mAnswer(answer), mFill(fill) {}
  tresult PLUGIN_API setInt(AttrID, int64) override { return kResultOk; }
  tresult PLUGIN_API getInt(AttrID, int64&) override { return kResultFalse; }
  tresult PLUGIN_API setFloat(AttrID, double) override { return kResultOk; }
  tresult PLUGIN_API getFloat(AttrID, double&) override { return kResultFalse; }
  tresult PLUGIN_API setString(AttrID, const TChar*) override { return kResultOk; }
  tresult PLUGIN_API getString(AttrID, TChar* string, uint32 sizeInBytes) override {
    const size_t room = sizeInBytes / sizeof(TChar);
    size_t n = mText.size() < room ? mText.size() : room;
    std::memcpy(string, mText.data(), n * sizeof(TChar));
    if (mFill) {
      for (; n < room; ++n) string[n] = u'9';
    } else if (n < room) {
      string[n] = 0;
    }
    return mAnswer;
  }
  tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { return kResultOk; }
  tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override { return kResultFalse; }

 private:
  std::u16string mText;
  tresult mAnswer;
  bool mFill;
};

class AnyMessage : public cvmtest::Uncounted<IMessage> {
 public:
  AnyMessage(std::string id, IAttributeList* attributes) : mId(std::move(id)), mAttributes(attributes) {}
  FIDString PLUGIN_API getMessageID() override { return mId.c_str(); }
  void PLUGIN_API setMessageID(FIDString) override {}
  IAttributeList* PLUGIN_API getAttributes() override { return mAttributes; }

 private:
  std::string mId;
  IAttributeList* mAttributes;
};

std::u16string AnyText(FuzzedDataProvider& in, size_t maxChars) {
  std::u16string text;
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, maxChars);
  for (size_t i = 0; i < n && in.remaining_bytes() > 0; ++i) {
    // Mostly what numbers and labels are made of.
    static const std::u16string common =
        u"0123456789.-+eE dBinfaotn\u00a0\u0436\uff16" + std::u16string{char16_t(0xD800), char16_t(0xDC00)};
    text += in.ConsumeBool() ? common[in.ConsumeIntegralInRange<size_t>(0, common.size() - 1)]
                             : in.ConsumeIntegral<char16_t>();
  }
  return text;
}

bool Terminated(const String128 text) {
  for (int i = 0; i < 128; ++i) {
    if (text[i] == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cvmtest::PluginInstance& plug = cvmfuzz::Plugin();
  IEditController* controller = plug.Controller();
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: {
      const ParamID id = cvmfuzz::AnyParamId(in);
      // All 128 characters the host's String128 holds, with no terminator
      // when the text fills it.
      String128 text;
      const std::u16string chars = AnyText(in, 128);
      for (int i = 0; i < 128; ++i) text[i] = i < static_cast<int>(chars.size()) ? chars[i] : 0;
      ParamValue value = -7.0;
      if (controller->getParamValueByString(id, text, value) == kResultOk) {
        CVM_FUZZ_CHECK(value >= 0.0 && value <= 1.0);
      }
      break;
    }
    case 1: {
      const ParamID id = cvmfuzz::AnyParamId(in);
      const double normalized = in.ConsumeBool() ? cvmfuzz::AnyDouble(in) : in.ConsumeProbability<double>();
      String128 text;
      for (TChar& c : text) c = u'#';
      if (controller->getParamStringByValue(id, normalized, text) != kResultOk) break;
      CVM_FUZZ_CHECK(Terminated(text));
      // The preset shows its name but reads a number.
      if (id == cvmfuzz::kPresetId) break;
      // A text the plug-in shows reads back to a value that shows the same.
      ParamValue read = -7.0;
      CVM_FUZZ_CHECK(controller->getParamValueByString(id, text, read) == kResultOk);
      String128 again;
      CVM_FUZZ_CHECK(controller->getParamStringByValue(id, read, again) == kResultOk);
      CVM_FUZZ_CHECK(std::u16string(reinterpret_cast<const char16_t*>(again)) ==
                     std::u16string(reinterpret_cast<const char16_t*>(text)));
      break;
    }
    default: {
      auto* point = plug.Query<IConnectionPoint>();
      CVM_FUZZ_CHECK(point != nullptr);
      const bool textMessage = in.ConsumeIntegralInRange(0, 7) != 0;
      const std::string id = textMessage ? "TextMessage" : in.ConsumeRandomLengthString(16);
      const tresult answers[] = {kResultOk, kResultFalse, kInvalidArgument};
      const tresult answer = answers[in.ConsumeIntegralInRange(0, 2)];
      const bool fill = in.ConsumeBool();
      const bool bare = in.ConsumeIntegralInRange(0, 15) == 0;
      AnyAttributes attributes(AnyText(in, 400), answer, fill);
      AnyMessage message(id, bare ? nullptr : &attributes);
      point->notify(&message);
      point->release();
      break;
    }
  }
  return 0;
}
