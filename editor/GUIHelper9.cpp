#include "editor/GUIHelper9.h"

#include <cstdio>
#include <cstring>

#include "editor/GUITextColor.h"
#include "editor/IBitmapControlAnim.h"
#include "editor/IHelpButtonControl.h"
#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IKitControls.h"
#include "platform/iplug/IPlugBase.h"
#include "signal/FileUtils.h"

namespace {

constexpr const char* kFont = "Tahoma";
constexpr int kLogoFrames = 31;
constexpr double kLogoFrequency = 0.5;
constexpr double kKnobGearing = 4.0;
constexpr double kKnobTitleOffset = -15.0;
constexpr int kSecondTextFieldDy = 20;
constexpr int kCaptionSize = 14;
constexpr int kVersionSize = 12;
constexpr int kMaxVersionLen = 255;

struct TitleSize {
  int mFontSize;
  double mOffsetFactor;
};

TitleSize TitleSizeOfKind(int kind) {
  switch (kind) {
    case 1:
      return {13, 0.65};
    case 2:
      return {11, 0.55};
    case 3:
      return {24, 1.2};
    default:
      return {20, 1.0};
  }
}

void AttachAll(IGraphics* pGraphics, const WDL_PtrList<IControl>& controls) {
  for (int i = 0; i < controls.GetSize(); ++i) pGraphics->AttachControl(controls.Get(i));
}

}  // namespace

GUIHelper9::GUIHelper9()
    : mTitleColor(255, 110, 110, 110),
      mRadioLabelColor(255, 100, 100, 161),
      mVersionColor(255, 110, 110, 110),
      mHighlightColor(255, 248, 248, 248),
      mDarkColor(255, 42, 42, 42) {}

GUIHelper9::~GUIHelper9() = default;

void GUIHelper9::AttachControls(IGraphics* pGraphics) {
  AttachAll(pGraphics, mBitmapControls);
  AttachAll(pGraphics, mWidgetControls);
  AttachAll(pGraphics, mTextControls);
  AttachAll(pGraphics, mExtraControls);
}

IKnobMultiControl* GUIHelper9::CreateKnobEditable(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                  const char* bmpFn, int nFrames, double sensitivity, int x,
                                                  int y, int paramIdx, const char* title, int shadowId,
                                                  const char* shadowFn, int diffuseId, const char* diffuseFn,
                                                  int textFieldId, const char* textFieldFn, int titleSize,
                                                  int reserved, bool captionFlag, ICaptionControl** caption,
                                                  int captionOffset, bool secondTextField) {
  IBitmap knobBitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, nFrames);
  IKnobMultiControl* knob = new IKnobMultiControl(plug, x, y, paramIdx, &knobBitmap, IKnobControl::kVertical,
                                                  kKnobGearing * sensitivity);
  LayoutKnobEditable(plug, pGraphics, &knobBitmap, knob, x, y, paramIdx, title, shadowId, shadowFn, diffuseId,
                     diffuseFn, textFieldId, textFieldFn, titleSize, reserved, captionFlag, caption,
                     captionOffset, secondTextField);
  return knob;
}

void GUIHelper9::LayoutKnobEditable(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                    IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                                    int, const char*, int, const char*, int textFieldId,
                                    const char* textFieldFn, int titleSize, int, bool captionFlag,
                                    ICaptionControl** caption, int captionOffset, bool secondTextField) {
  mWidgetControls.Add(knob);
  CreateTitle(plug, pGraphics, knobBitmap, title, x, kKnobTitleOffset, y, IText::kAlignCenter, titleSize);
  IBitmap textField(nullptr, 0, 0, 1, false);
  if (textFieldId >= 0 && textFieldFn) {
    CreateTextField(plug, pGraphics, textFieldId, textFieldFn, x, y, knobBitmap, knobBitmap->N, &textField);
    if (secondTextField) {
      CreateTextField(plug, pGraphics, textFieldId, textFieldFn, x, y + kSecondTextFieldDy, knobBitmap,
                      knobBitmap->N, nullptr);
    }
  }
  // No style out-pointer: the caption is made whatever the flag says.
  ICaptionControl* made = CreateEditableValueCaption(plug, pGraphics, knobBitmap, x, y + captionOffset,
                                                     paramIdx, captionFlag, nullptr, &textField);
  if (caption) *caption = made;
}

ITextControl* GUIHelper9::CreateTitle(IPlugBase* plug, IGraphics* pGraphics, IBitmap* ref, const char* title,
                                      int x, double offset, int y, int align, int titleSize) {
  const TitleSize size = TitleSizeOfKind(titleSize);
  const double scaledOffset = offset * size.mOffsetFactor;
  IText style(size.mFontSize, &mTitleColor, kFont, IText::kStyleBold, static_cast<IText::EAlign>(align));
  IRECT measured;
  pGraphics->DrawIText(&style, title, &measured, true);
  const int w = measured.W();
  int d = 0;
  if (align == IText::kAlignFar) d = ref->W - w;
  if (align == IText::kAlignCenter) d = ref->W / 2 - w / 2;
  const double bottom = y + scaledOffset;
  const IRECT rect(x + d, static_cast<int>(bottom - size.mFontSize), x + d + w, static_cast<int>(bottom));
  ITextControl* control = new ITextControl(plug, &rect, &style, title);
  control->SetIgnoreMouse(true);
  mTextControls.Add(control);
  return control;
}

IBitmapControl* GUIHelper9::CreateTextField(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                            const char* bmpFn, int x, int y, IBitmap* knobBitmap,
                                            int knobFrames, IBitmap* outBitmap) {
  IBitmap field = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  const int fieldX = x + knobBitmap->W / 2 - field.W / 2;
  const int frameHeight = knobBitmap->H / knobFrames;
  const int evenFrameHeight = (frameHeight / 2) * 2;
  const int fieldY = y + field.H + evenFrameHeight - 1;
  IBitmapControl* control = new IBitmapControl(plug, fieldX, fieldY, -1, &field);
  control->SetIgnoreMouse(true);
  mBitmapControls.Add(control);
  if (outBitmap) *outBitmap = field;
  return control;
}

IBitmapControl* GUIHelper9::CreateTextFields(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                             const char* bmpFn, int x, int y, IBitmap* knobBitmap, int,
                                             bool secondField, IBitmap* outBitmap) {
  if (bmpId < 0 || !bmpFn) return nullptr;
  IBitmapControl* first =
      CreateTextField(plug, pGraphics, bmpId, bmpFn, x, y, knobBitmap, knobBitmap->N, outBitmap);
  if (secondField) {
    CreateTextField(plug, pGraphics, bmpId, bmpFn, x, y + kSecondTextFieldDy, knobBitmap, knobBitmap->N,
                    nullptr);
  }
  return first;
}

ICaptionControl* GUIHelper9::CreateEditableValueCaption(IPlugBase* plug, IGraphics*, IBitmap* knobBitmap,
                                                        int x, int y, int paramIdx, bool flag,
                                                        IText** outText, IBitmap* textFieldBitmap) {
  const IColor entryBackground(255, 0, 0, 0);
  IText style(kCaptionSize, &GUI_TEXT_COLOR, kFont, IText::kStyleBold, IText::kAlignCenter, 0,
              IText::kQualityDefault, &entryBackground, &GUI_TEXT_COLOR);
  if (outText) {
    *outText = new IText(style);
    if (!flag) return nullptr;
  }
  const int frameHeight = knobBitmap->FrameHeight();
  const int left = x + knobBitmap->W / 2 - textFieldBitmap->W / 2;
  const IRECT rect(left, y + frameHeight + 14, left + textFieldBitmap->W, y + frameHeight + 28);
  ICaptionControl* caption = new ICaptionControl(plug, &rect, paramIdx, &style, true);
  caption->DisablePrompt(false);
  mTextControls.Add(caption);
  return caption;
}

void GUIHelper9::CreateVersionText(IPlugBase* plug, IGraphics* pGraphics, const char* version, int position) {
  char text[kMaxVersionLen + 1];
  std::snprintf(text, sizeof(text), "v%s", version ? version : "");
  const int bottom = pGraphics->Height() - 15;
  int x = 0, y = 0;
  IText::EAlign align = IText::kAlignNear;
  switch (position) {
    case 1:
      x = pGraphics->Width() / 2;
      y = bottom;
      align = IText::kAlignCenter;
      break;
    case 2:
      y = bottom;
      break;
    case 3:
      x = pGraphics->Width() - 6 * static_cast<int>(std::strlen(text)) + 9;
      y = bottom;
      break;
    default:
      break;
  }
  IText style(kVersionSize, &mVersionColor, kFont, IText::kStyleNormal, align);
  const IRECT rect(x - 6, y, x + 6, y);
  mTextControls.Add(new ITextControl(plug, &rect, &style, text));
}

IBitmapControl* GUIHelper9::CreateShadows(IPlugBase*, IGraphics*, int, const char*) { return nullptr; }

IBitmapControlAnim2* GUIHelper9::CreateLogoAnimation(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                     const char* bmpFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, kLogoFrames);
  int x = 0, y = 0;
  if (position == 1) {
    x = pGraphics->Width() - bitmap.W;
    y = pGraphics->Height() - 1 - bitmap.FrameHeight();
  } else if (position == 0) {
    x = pGraphics->Width() - bitmap.W;
  }
  IBitmapControlAnim2* logo = new IBitmapControlAnim2(plug, x, y, &bitmap, kLogoFrequency, true, true);
  logo->SetIgnoreMouse(true);
  mBitmapControls.Add(logo);
  return logo;
}

IBitmapControl* GUIHelper9::CreatePlugNameBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                 const char* bmpFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  int x = 0, y = 0;
  if (position == 1) {
    x = 5;
    y = pGraphics->Height() - 13 - bitmap.H;
  } else if (position == 0) {
    x = 5;
    y = 6;
  }
  IBitmapControl* name = new IBitmapControl(plug, x, y, -1, &bitmap);
  name->SetIgnoreMouse(true);
  mBitmapControls.Add(name);
  return name;
}

IHelpButtonControl* GUIHelper9::CreateHelpButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                 const char* bmpFn, int, const char* docFn, int position) {
  IBitmap bitmap = pGraphics->LoadIBitmap(bmpId, bmpFn, 1);
  int x = 0, y = 0;
  if (position == 1) {
    x = pGraphics->Width() - 44 - bitmap.W;
    y = pGraphics->Height() - 4 - bitmap.H;
  }
  WDL_String folder;
  pGraphics->GetResourceDir(&folder);
  char path[IHelpButtonControl::kMaxPathLen];
  std::snprintf(path, sizeof(path), "%s/%s", folder.Get(), FileUtils::GetFileName(docFn ? docFn : ""));
  IHelpButtonControl* button = new IHelpButtonControl(plug, x, y, &bitmap, path);
  mBitmapControls.Add(button);
  return button;
}

void GUIHelper9::UpdateParamGUI(IPlugBase* plug, int paramIdx) {
  IGraphics* graphics = plug->GetGUI();
  IParam* param = plug->GetParam(paramIdx);
  if (graphics && param) graphics->SetParameterFromPlug(paramIdx, param->Value(), false);
}

void GUIHelper9::ResetParameter(IPlugBase* plug, int paramIdx) {
  IGraphics* graphics = plug->GetGUI();
  IParam* param = plug->GetParam(paramIdx);
  if (!graphics || !param) return;
  // The audio thread reads the parameter under the plug-in lock.
  WDL_MutexLock lock(&plug->mMutex);
  param->Set(param->GetDefault());
  graphics->SetParameterFromPlug(paramIdx, param->Value(), false);
}

bool GUIHelper9::PromptForFile(IPlugBase* plug, EFileAction action, WDL_String* pFile, const char* folder,
                               const char* extensions) {
  IGraphics* graphics = plug ? plug->GetGUI() : nullptr;
  if (!graphics) {
    pFile->Set("");
    return false;
  }
  WDL_String chosen("");
  WDL_String dir(folder ? folder : "");
  graphics->PromptForFile(&chosen, action, &dir, extensions);
  pFile->Set(chosen.Get());
  return pFile->GetLength() > 0;
}

void GUIHelper9::GetGUISizeOffset(IPlugBase* plug, const int* widths, const int* heights, int count,
                                  int* offsetX, int* offsetY) {
  if (count <= 0) return;
  IGraphics* graphics = plug->GetGUI();
  *offsetX = 0;
  *offsetY = 0;
  for (int i = 0; i < count; ++i) {
    if (widths[i] == graphics->Width()) {
      *offsetX = graphics->Width() - widths[0];
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (heights[i] == graphics->Height()) {
      *offsetY = graphics->Height() - heights[0];
      break;
    }
  }
}

void GUIHelper9::UpdateGUIDefaults(IPlugBase* plug) { plug->GetGUI()->UpdateControlsFromParams(); }
