#pragma once
// The control factory: each creator loads the bitmaps a control needs, places
// the control from the bitmap sizes and the editor's size, and records it in
// one of the factory's lists; AttachControls hands the lists to the editor in
// drawing order. A factory lives only while an editor is built: the lists
// own nothing, the attached controls belong to the editor.

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/wdl/ptrlist.h"

class IBitmapControl;
class IBitmapControlAnim2;
class ICaptionControl;
class IControl;
class IGraphics;
class IHelpButtonControl;
class IKnobMultiControl;
class IPlugBase;
class ITextControl;
class WDL_String;

class GUIHelper9 {
 public:
  GUIHelper9();
  virtual ~GUIHelper9();
  GUIHelper9(const GUIHelper9&) = delete;
  GUIHelper9& operator=(const GUIHelper9&) = delete;

  // Bitmaps first, then widgets, texts and extra controls, each in creation
  // order. Once per factory: the lists keep their entries.
  void AttachControls(IGraphics* pGraphics);

  // A vertical knob with gearing 4 x sensitivity, its title, text field(s)
  // and an editable value caption. The shadow and diffuse bitmaps and the
  // reserved argument are accepted and not used.
  IKnobMultiControl* CreateKnobEditable(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                        int nFrames, double sensitivity, int x, int y, int paramIdx,
                                        const char* title, int shadowId, const char* shadowFn, int diffuseId,
                                        const char* diffuseFn, int textFieldId, const char* textFieldFn,
                                        int titleSize, int reserved, bool captionFlag,
                                        ICaptionControl** caption, int captionOffset, bool secondTextField);
  void LayoutKnobEditable(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap, IKnobMultiControl* knob,
                          int x, int y, int paramIdx, const char* title, int shadowId, const char* shadowFn,
                          int diffuseId, const char* diffuseFn, int textFieldId, const char* textFieldFn,
                          int titleSize, int reserved, bool captionFlag, ICaptionControl** caption,
                          int captionOffset, bool secondTextField);
  // A bold "Tahoma" title over ref, placed by the alignment; the size kind
  // sets the font size and scales the offset.
  ITextControl* CreateTitle(IPlugBase* plug, IGraphics* pGraphics, IBitmap* ref, const char* title, int x,
                            double offset, int y, int align, int titleSize);
  // The field under a knob's frame; *outBitmap receives its bitmap when given.
  IBitmapControl* CreateTextField(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn, int x,
                                  int y, IBitmap* knobBitmap, int knobFrames, IBitmap* outBitmap);
  IBitmapControl* CreateTextFields(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn, int x,
                                   int y, IBitmap* knobBitmap, int reserved, bool secondField,
                                   IBitmap* outBitmap);
  // With a style out-pointer the caller receives (and owns) the style, and a
  // false flag then makes no caption.
  ICaptionControl* CreateEditableValueCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                              int x, int y, int paramIdx, bool flag, IText** outText,
                                              IBitmap* textFieldBitmap);
  // The label "v<version>"; position 1 centred at the bottom, 2 bottom left, 3 bottom right.
  void CreateVersionText(IPlugBase* plug, IGraphics* pGraphics, const char* version, int position);
  IBitmapControl* CreateShadows(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn);
  // Position 1 bottom right, 0 top right.
  IBitmapControlAnim2* CreateLogoAnimation(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                           const char* bmpFn, int position);
  // Position 1 bottom left, 0 top left.
  IBitmapControl* CreatePlugNameBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                       int position);
  // Opens the file of docFn's name in the bundle's resource folder; position 1 bottom right.
  IHelpButtonControl* CreateHelpButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                       int docId, const char* docFn, int position);

  // The controls of parameter paramIdx show its value, when the plug-in has an editor.
  static void UpdateParamGUI(IPlugBase* plug, int paramIdx);
  // The parameter back to its default, without telling the host or the plug-in.
  static void ResetParameter(IPlugBase* plug, int paramIdx);
  // Asks for a file through the editor's prompt; *pFile receives it ("" for
  // none, and always without an editor). True when a file was chosen.
  static bool PromptForFile(IPlugBase* plug, EFileAction action, WDL_String* pFile, const char* folder,
                            const char* extensions);
  static void GetGUISizeOffset(IPlugBase* plug, const int* widths, const int* heights, int count,
                               int* offsetX, int* offsetY);
  static void UpdateGUIDefaults(IPlugBase* plug);
  static int GetConstant25() { return 25; }

 protected:
  IColor mTitleColor;
  IColor mRadioLabelColor;
  IColor mVersionColor;
  IColor mHighlightColor;
  IColor mDarkColor;
  WDL_PtrList<IControl> mBitmapControls;
  WDL_PtrList<IControl> mWidgetControls;
  WDL_PtrList<IControl> mTextControls;
  WDL_PtrList<IControl> mOverlayControls;
  WDL_PtrList<IControl> mCenteredControls;
  WDL_PtrList<IControl> mExtraControls;
};
