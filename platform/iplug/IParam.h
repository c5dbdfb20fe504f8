#pragma once
// The kit's parameter: a plain value inside a range, mapped to and from the
// host's normalised [0, 1] through a power shape, with optional display texts
// for list values.

#include <atomic>

#include "platform/wdl/ptrlist.h"
#include "platform/wdl/wdlstring.h"

// Longest name, label or display text the kit hands out, terminator included.
constexpr int kMaxParamLen = 32;

class IParam {
 public:
  enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };

  IParam();
  ~IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // "off"/"on" by default, step 1.
  void InitBool(const char* name, bool defaultVal, const char* label = "", const char* group = "");
  // Values 0 to nEnums - 1, step 1.
  void InitEnum(const char* name, int defaultVal, int nEnums, const char* label = "", const char* group = "");
  // The step gives the number of decimals shown (0.1 -> one decimal).
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", const char* group = "", double shape = 1.0);

  // Shapes below 0.0001 would divide by almost nothing; they are raised to it.
  void SetShape(double shape);
  bool GetCanAutomate() const { return mCanAutomate; }

  EParamType Type() const { return mType; }

  // The plain value, bounded to the range. NaN keeps the old value.
  void Set(double plain);
  // Bounded to [0, 1]; NaN keeps the old value.
  void SetNormalized(double normalized);
  double Value() const { return mValue; }
  bool Bool() const { return mValue >= 0.5; }
  // Linear factor of a value in dB.
  double DBToAmp() const;

  double GetNormalized() const;
  double GetNormalized(double plain) const;
  double GetNonNormalized(double normalized) const;

  double GetDefault() const { return mDefault; }
  double GetDefaultNormalized() const { return GetNormalized(mDefault); }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetShape() const { return mShape; }
  int GetPrecision() const { return mDisplayPrecision; }

  // A value as text: a list value's display text when it has one (and
  // withDisplayText), else the number with the step's decimals. text holds
  // at least kMaxParamLen characters.
  void GetDisplayForHost(double value, bool normalized, char* text, bool withDisplayText = true) const;

  const char* GetNameForHost() const { return mName.Get(); }
  const char* GetLabelForHost() const { return mLabel.Get(); }

  // Display texts for whole values (lists, switches).
  void SetDisplayText(int value, const char* text);
  int GetNDisplayTexts() const { return mDisplayTexts.GetSize(); }
  // Copies the text for value into text (kMaxParamLen characters); false when there is none.
  bool GetDisplayText(int value, char* text) const;
  // The idx-th display text, or null; its value goes to *value when given.
  const char* GetDisplayTextAtIdx(int idx, double* value = nullptr) const;
  // The value whose display text is text (exact match).
  bool MapDisplayText(const char* text, double* value) const;

 private:
  struct DisplayText {
    int mValue;
    WDL_String mText;
  };

  void InitCommon(EParamType type, const char* name, double defaultVal, double minVal, double maxVal,
                  double step, const char* label, const char* group);
  double Bound(double plain) const;

  EParamType mType = kTypeNone;
  // The host's changes arrive on the audio thread and meters write from there;
  // the editor reads and writes it on its own thread without the plug-in lock.
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mShape = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  bool mCanAutomate = true;
  WDL_String mName;
  WDL_String mLabel;
  WDL_String mParamGroup;
  WDL_PtrList<DisplayText> mDisplayTexts;
};
