/*
 * Presents the plug-in's parameters, its presets and the bypass switch to the host as SDK
 * parameter objects. A plug-in parameter copies its title, units and default once, at
 * construction, while every later conversion between text, plain and normalized values goes
 * through its IParam. Text from the host is narrowed to 8 bits before it is parsed.
 */
#include "platform/iplug/IPlugVST3Parameter.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/iplug/IPlugBase.h"
#include "platform/iplug/IPlugVST3.h"
#include "platform/iplug/PlainNumbers.h"
#include "pluginterfaces/base/ustring.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

void ToString128(const char* text, String128 string) { UString(string, 128).fromAscii(text); }

// In VST3 a step count of 0 means continuous, and n steps mean n + 1 values: an enum with a range
// of 4 reports 4 steps for five choices.
int32 StepCount(const IParam* param) {
  switch (param->Type()) {
    case IParam::kTypeBool:
      return 1;
    case IParam::kTypeInt:
    case IParam::kTypeEnum:
      return static_cast<int32>(param->GetRange());
    default:
      return 0;
  }
}

int32 Flags(const IParam* param) {
  int32 flags = param->GetCanAutomate() ? ParameterInfo::kCanAutomate : 0;
  if (param->Type() == IParam::kTypeEnum || param->Type() == IParam::kTypeBool)
    flags |= ParameterInfo::kIsList;
  return flags;
}

}  // namespace

// False means the text was cut, though out is terminated either way. With outSize 4, "abc" fits
// and "abcd" leaves "abc" and returns false. outSize must be at least 1, and text without a
// terminator needs a true maxChars.
bool ToText8(const TChar* text, int maxChars, char* out, int outSize) {
  int i = 0;
  for (; i < maxChars && text[i]; ++i) {
    if (i == outSize - 1) {
      out[i] = '\0';
      return false;
    }
    // Works on single UTF-16 units, so a surrogate pair becomes two question marks.
    out[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
  }
  out[i] = '\0';
  return true;
}

// Keeps the pointer for later conversions, so param must outlive this object.
IPlugVST3Parameter::IPlugVST3Parameter(IParam* param, ParamID tag) : mParam(param) {
  info.id = tag;
  ToString128(param->GetNameForHost(), info.title);
  ToString128(param->GetNameForHost(), info.shortTitle);
  ToString128(param->GetLabelForHost(), info.units);
  info.stepCount = StepCount(param);
  info.defaultNormalizedValue = param->GetDefaultNormalized();
  info.unitId = kRootUnitId;
  info.flags = Flags(param);
  valueNormalized = info.defaultNormalizedValue;
  precision = param->GetPrecision();
}

void IPlugVST3Parameter::toString(ParamValue valueNormalized, String128 string) const {
  char text[kMaxParamLen];
  mParam->GetDisplayForHost(valueNormalized, true, text);
  ToString128(text, string);
}

bool IPlugVST3Parameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  // A text cut to fit could mean another number.
  char text[128];
  if (!ToText8(string, INT_MAX, text, sizeof(text))) return false;
  double plain = 0.0;
  // Only text that MapDisplayText does not resolve is parsed as a number. On failure
  // valueNormalized stays untouched.
  if (!mParam->MapDisplayText(text, &plain)) {
    char* end = nullptr;
    plain = ParsePlain(text, &end);
    if (end == text || std::isnan(plain)) return false;
  }
  valueNormalized = mParam->GetNormalized(plain);
  return true;
}

ParamValue IPlugVST3Parameter::toPlain(ParamValue valueNormalized) const {
  return mParam->GetNonNormalized(valueNormalized);
}

ParamValue IPlugVST3Parameter::toNormalized(ParamValue plainValue) const {
  return mParam->GetNormalized(plainValue);
}

IPlugVST3PresetParameter::IPlugVST3PresetParameter(IPlugBase* plug)
    : Parameter(STR16("Preset"), kPresetParam, nullptr, 0.0, plug->NPresets(),
                ParameterInfo::kIsProgramChange | ParameterInfo::kIsList),
      mPlug(plug) {}

void IPlugVST3PresetParameter::toString(ParamValue valueNormalized, String128 string) const {
  // NaN fails both comparisons, so it too yields an empty string and never reaches PresetIndex.
  const bool inRange = valueNormalized >= 0.0 && valueNormalized <= 1.0;
  const char* name =
      inRange ? mPlug->GetPresetName(PresetIndex(valueNormalized, mPlug->NPresets())) : nullptr;
  ToString128(name ? name : "", string);
}

bool IPlugVST3PresetParameter::fromString(const TChar* string, ParamValue& valueNormalized) const {
  // Not the SDK's reading: its UTF-16 conversion throws at a lone surrogate,
  // and its scan follows the host's locale.
  char text[128];
  if (!ToText8(string, INT_MAX, text, sizeof(text))) return false;
  char* end = nullptr;
  const double value = ParsePlain(text, &end);
  if (end == text) return false;
  valueNormalized = value;
  return true;
}

IPlugVST3BypassParameter::IPlugVST3BypassParameter()
    : StringListParameter(STR16("Bypass"), kBypassParam, nullptr,
                          ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass | ParameterInfo::kIsList) {
  // The SDK's step count starts at -1 and rises with each string stored, so 1 below proves that
  // both arrived.
  strings.reserve(2);
  appendString(STR16("off"));
  appendString(STR16("on"));
  // The SDK drops a string that it has no memory for.
  if (info.stepCount != 1) throw std::bad_alloc();
}
