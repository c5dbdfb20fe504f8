#pragma once
// The host's view of the kit's parameters: texts and plain values come from
// the IParam itself, so the host and the plug-in never disagree on them.

#include "platform/iplug/IParam.h"
#include "public.sdk/source/vst/vstparameters.h"

class IPlugBase;

// The preset that a normalised "Preset" value selects: the whole part of
// value x nPresets, so 1.0 falls one past the last preset.
inline int PresetIndex(double normalized, int nPresets) { return static_cast<int>(normalized * nPresets); }

// 8-bit text of a host's UTF-16 text of at most maxChars characters, the
// inverse of how the kit's texts reach the host (one character per byte). A
// character beyond one byte becomes '?', so that it cannot pass for the
// character of its lower byte. Answers false when the text does not fit into
// outSize bytes with its terminator; out then holds as much as fits.
bool ToText8(const Steinberg::Vst::TChar* text, int maxChars, char* out, int outSize);

class IPlugVST3Parameter : public Steinberg::Vst::Parameter {
 public:
  IPlugVST3Parameter(IParam* param, Steinberg::Vst::ParamID tag);

  void toString(Steinberg::Vst::ParamValue valueNormalized,
                Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
  // A display text of the list, or a number in the parameter's unit.
  bool fromString(const Steinberg::Vst::TChar* string,
                  Steinberg::Vst::ParamValue& valueNormalized) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const SMTG_OVERRIDE;

 private:
  IParam* mParam;
};

// "Preset": one step per preset, shown by the preset's name.
class IPlugVST3PresetParameter : public Steinberg::Vst::Parameter {
 public:
  explicit IPlugVST3PresetParameter(IPlugBase* plug);

  void toString(Steinberg::Vst::ParamValue valueNormalized,
                Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
  // A normalised number, as the SDK's parameter reads it.
  bool fromString(const Steinberg::Vst::TChar* string,
                  Steinberg::Vst::ParamValue& valueNormalized) const SMTG_OVERRIDE;

 private:
  IPlugBase* mPlug;
};

// "Bypass": "off" and "on". Its list has room for both before either is
// added: the SDK's list leaks a string that it cannot take. Throws
// std::bad_alloc, leaving nothing, when memory runs short.
class IPlugVST3BypassParameter : public Steinberg::Vst::StringListParameter {
 public:
  IPlugVST3BypassParameter();
};
