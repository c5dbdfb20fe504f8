/*
 * Holds one plain value within a range and converts it between plain, normalised and text form. An
 * Init call sets range, step and default first, because bounding and conversion depend on them.
 * Both setters refuse NaN and bound what they store, and the two conversions undo each other
 * through mShape. Only mValue is atomic: range, shape, names and display texts are ordinary
 * members, so they must not change while another thread reads them.
 */
#include "platform/iplug/IParam.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/iplug/PlainNumbers.h"

namespace {

// The smallest shape kept: a power of 1/shape beyond this loses all precision.
constexpr double kMinShape = 0.0001;
// Decimal dB to amplitude, natural exponential with this exact factor.
constexpr double kDBToAmpFactor = 0.1151292546497;

// The decimals needed to show a value on the step's grid (0.1 -> 1, 1 -> 0).
int PrecisionOfStep(double step) {
  int precision = 0;
  double scaled = std::fabs(step);
  // Multiplies by ten until the step is whole: 0.25, 2.5, 25 gives 2 decimals. The tolerance is
  // needed because steps such as 0.1 are not exact in binary, and the limit of 9 ends the loop for
  // a step like 1/3.
  while (precision < 9 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::fmax(1.0, scaled)) {
    scaled *= 10.0;
    ++precision;
  }
  return precision;
}

}  // namespace

IParam::IParam() = default;

IParam::~IParam() {
  while (mDisplayTexts.GetSize() > 0) mDisplayTexts.Delete(mDisplayTexts.GetSize() - 1, true);
}

void IParam::InitCommon(EParamType type, const char* name, double defaultVal, double minVal, double maxVal,
                        double step, const char* label, const char* group) {
  mType = type;
  mName.Set(name);
  mLabel.Set(label);
  mParamGroup.Set(group);
  mMin = minVal;
  // A reversed range collapses to the single value minVal, which GetNormalized then reports as 0.
  mMax = maxVal < minVal ? minVal : maxVal;
  mStep = step;
  mDisplayPrecision = PrecisionOfStep(step);
  // Needs mMin and mMax in place, so it must follow them.
  mDefault = Bound(defaultVal);
  mValue = mDefault;
}

void IParam::InitBool(const char* name, bool defaultVal, const char* label, const char* group) {
  InitCommon(kTypeBool, name, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, group);
  SetDisplayText(0, "off");
  SetDisplayText(1, "on");
}

void IParam::InitEnum(const char* name, int defaultVal, int nEnums, const char* label, const char* group) {
  // Three entries give the range 0 to 2; one or none leaves only the value 0.
  InitCommon(kTypeEnum, name, defaultVal, 0.0, nEnums > 1 ? nEnums - 1 : 0, 1.0, label, group);
}

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, const char* group, double shape) {
  InitCommon(kTypeDouble, name, defaultVal, minVal, maxVal, step, label, group);
  SetShape(shape);
}

// Written so that NaN, which fails the comparison, also ends up as kMinShape.
void IParam::SetShape(double shape) { mShape = shape >= kMinShape ? shape : kMinShape; }

// NaN fails both comparisons and would pass through, which is why the setters test for it first.
double IParam::Bound(double plain) const {
  if (plain < mMin) return mMin;
  if (plain > mMax) return mMax;
  return plain;
}

// Release stores: a store publishes the value alone, nothing else is read
// in its order, and the audio thread stores in every block of an automation.
void IParam::Set(double plain) {
  if (std::isnan(plain)) return;
  mValue.store(Bound(plain), std::memory_order_release);
}

void IParam::SetNormalized(double normalized) {
  if (std::isnan(normalized)) return;
  mValue.store(GetNonNormalized(normalized), std::memory_order_release);
}

// 0 dB gives 1, and -20 dB gives exp(-2.3026), about 0.1.
double IParam::DBToAmp() const { return std::exp(mValue * kDBToAmpFactor); }

double IParam::GetNormalized() const { return GetNormalized(mValue); }

double IParam::GetNormalized(double plain) const {
  const double range = mMax - mMin;
  // A range of one value would otherwise divide by zero.
  if (range <= 0.0) return 0.0;
  const double linear = (Bound(plain) - mMin) / range;
  // With range 0 to 100 and shape 2, plain 25 is 0.25 linear and 0.5 normalised; GetNonNormalized
  // squares 0.5 and returns to 25.
  return mShape == 1.0 ? linear : std::pow(linear, 1.0 / mShape);
}

double IParam::GetNonNormalized(double normalized) const {
  // Clamped before the power, since a negative base with a fractional exponent yields NaN.
  if (normalized < 0.0) normalized = 0.0;
  if (normalized > 1.0) normalized = 1.0;
  const double shaped = mShape == 1.0 ? normalized : std::pow(normalized, mShape);
  return Bound(mMin + shaped * (mMax - mMin));
}

void IParam::GetDisplayForHost(double value, bool normalized, char* text, bool withDisplayText) const {
  const double plain = normalized ? GetNonNormalized(value) : value;
  // The lookup uses the nearest whole number, so 1.0 and 0.9999 find the same text.
  if (withDisplayText && GetDisplayText(static_cast<int>(std::lround(plain)), text)) return;
  if (mType == kTypeDouble) {
    // A value that rounds to zero is shown without a sign ("0.0", not "-0.0").
    const double shown = std::fabs(plain) < 0.5 * std::pow(10.0, -mDisplayPrecision) ? 0.0 : plain;
    FormatPlain(text, kMaxParamLen, "%.*f", mDisplayPrecision, shown);
  } else {
    std::snprintf(text, kMaxParamLen, "%ld", std::lround(plain));
  }
}

void IParam::SetDisplayText(int value, const char* text) {
  for (int i = 0; i < mDisplayTexts.GetSize(); ++i) {
    // Replacing in place keeps one entry per value; a switch's "on" can be renamed this way after
    // InitBool.
    if (mDisplayTexts.Get(i)->mValue == value) {
      mDisplayTexts.Get(i)->mText.Set(text);
      return;
    }
  }
  auto* entry = new DisplayText{value, WDL_String(text)};
  // The list owns its entries, so one it could not take is freed here and the value is shown as a
  // number.
  if (!mDisplayTexts.Add(entry)) delete entry;
}

bool IParam::GetDisplayText(int value, char* text) const {
  for (int i = 0; i < mDisplayTexts.GetSize(); ++i) {
    const DisplayText* entry = mDisplayTexts.Get(i);
    if (entry->mValue == value) {
      std::snprintf(text, kMaxParamLen, "%s", entry->mText.Get());
      return true;
    }
  }
  return false;
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* value) const {
  const DisplayText* entry = mDisplayTexts.Get(idx);
  if (!entry) return nullptr;
  if (value) *value = entry->mValue;
  // Points into the entry itself, so copy it before that text is set again.
  return entry->mText.Get();
}

bool IParam::MapDisplayText(const char* text, double* value) const {
  for (int i = 0; i < mDisplayTexts.GetSize(); ++i) {
    const DisplayText* entry = mDisplayTexts.Get(i);
    // Entries are tried in the order they were added, so of two values with the same text the
    // earlier wins. Without a match *value is left untouched.
    if (std::strcmp(entry->mText.Get(), text) == 0) {
      *value = entry->mValue;
      return true;
    }
  }
  return false;
}
