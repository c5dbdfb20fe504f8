#pragma once
// The control factory: each creator loads the bitmaps a control needs, places
// the control from the bitmap sizes and the editor's size, and records it in
// one of the factory's lists; AttachControls hands the lists to the editor in
// drawing order. A factory lives only while an editor is built: the lists
// own nothing. An attached control belongs to the editor; one not attached
// belongs to whoever drives the factory, who has DeleteUnattached delete them
// when building the editor fails.

#include <array>

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/wdl/ptrlist.h"

class IBitmapControl;
class IBitmapControlAnim2;
class IBitmapControlExt;
class IButtonControl;
class ICaptionControl;
class IControl;
class IGraphics;
class IGUIResizeButtonControl2;
class IHelpButtonControl;
class IKnobMultiControl;
class IPlugBase;
class IRadioButtonsControlExt;
class IRolloverButtonControl;
class IRolloverContainerControl;
class ITextControl;
class IToggleButtonControl;
class VuMeterControl;
class WDL_String;
template <class T>
class WDL_TypedBuf;

class GUIHelper9 {
 public:
  GUIHelper9();
  virtual ~GUIHelper9();
  GUIHelper9(const GUIHelper9&) = delete;
  GUIHelper9& operator=(const GUIHelper9&) = delete;

  // Bitmaps first, then widgets, texts and extra controls, each in creation
  // order. Once per factory: the lists keep their entries. A control the
  // editor's list cannot take throws std::bad_alloc; it and the ones after
  // it stay unattached.
  void AttachControls(IGraphics* pGraphics);
  // Deletes what the creators recorded for attaching and no editor took, and
  // empties those lists. The centred and overlay bitmaps are the caller's.
  void DeleteUnattached();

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
  //--- The other knob layouts. Each makes the knob as CreateKnobEditable does
  // and differs in where the title, fields and caption go and which caption
  // it makes; the shadow, diffuse and reserved arguments are not used.
  IKnobMultiControl* CreateKnob(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                int nFrames, double sensitivity, int x, int y, int paramIdx,
                                const char* title, int shadowId, const char* shadowFn, int diffuseId,
                                const char* diffuseFn, int textFieldId, const char* textFieldFn,
                                int titleSize, int reserved, bool captionFlag, ICaptionControl** caption,
                                int captionOffset, bool secondTextField);
  // A 20-point title and at most one field.
  IKnobMultiControl* CreateKnobPlain(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                     int nFrames, double sensitivity, int x, int y, int paramIdx,
                                     const char* title, int shadowId, const char* shadowFn, int diffuseId,
                                     const char* diffuseFn, int textFieldId, const char* textFieldFn,
                                     int reserved, bool captionFlag, ICaptionControl** caption,
                                     int captionOffset);
  // The title under the knob, the fields and the caption above it.
  IKnobMultiControl* CreateKnobTitleBelow(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                          int nFrames, double sensitivity, int x, int y, int paramIdx,
                                          const char* title, int shadowId, const char* shadowFn,
                                          int diffuseId, const char* diffuseFn, int textFieldId,
                                          const char* textFieldFn, int reserved, bool captionFlag,
                                          ICaptionControl** caption, int titleOffset, bool secondTextField);
  IKnobMultiControl* CreateKnobTitleBelowEditable(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                  const char* bmpFn, int nFrames, double sensitivity, int x,
                                                  int y, int paramIdx, const char* title, int shadowId,
                                                  const char* shadowFn, int diffuseId, const char* diffuseFn,
                                                  int textFieldId, const char* textFieldFn, int reserved,
                                                  bool captionFlag, ICaptionControl** caption,
                                                  int titleOffset, bool secondTextField);
  // direction 0 vertical, 1 horizontal.
  IKnobMultiControl* CreateKnobDirectional(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                           const char* bmpFn, int nFrames, double sensitivity, int x, int y,
                                           int paramIdx, const char* title, int shadowId,
                                           const char* shadowFn, int diffuseId, const char* diffuseFn,
                                           int textFieldId, const char* textFieldFn, int titleSize,
                                           int titleOffset, int reserved, bool captionFlag,
                                           ICaptionControl** caption, int captionOffset, bool secondTextField,
                                           int direction);
  // The only knob whose caption flag decides: false makes no caption.
  IKnobMultiControl* CreateKnobOptionalCaption(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                               const char* bmpFn, int nFrames, double sensitivity, int x,
                                               int y, int paramIdx, const char* title, int shadowId,
                                               const char* shadowFn, int diffuseId, const char* diffuseFn,
                                               int textFieldId, const char* textFieldFn, int titleSize,
                                               int reserved, bool captionFlag, ICaptionControl** caption,
                                               int captionOffset, bool secondTextField);
  void LayoutKnob(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap, IKnobMultiControl* knob, int x,
                  int y, int paramIdx, const char* title, int shadowId, const char* shadowFn, int diffuseId,
                  const char* diffuseFn, int textFieldId, const char* textFieldFn, int titleSize,
                  int reserved, bool captionFlag, ICaptionControl** caption, int captionOffset,
                  bool secondTextField);
  void LayoutKnobTitleBelow(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                            IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                            int shadowId, const char* shadowFn, int diffuseId, const char* diffuseFn,
                            int textFieldId, const char* textFieldFn, int reserved, bool captionFlag,
                            ICaptionControl** caption, int titleOffset, bool secondTextField);
  void LayoutKnobTitleBelowEditable(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                    IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                                    int shadowId, const char* shadowFn, int diffuseId, const char* diffuseFn,
                                    int textFieldId, const char* textFieldFn, int reserved, bool captionFlag,
                                    ICaptionControl** caption, int titleOffset, bool secondTextField);
  void LayoutKnobDirectional(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                             IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                             int shadowId, const char* shadowFn, int diffuseId, const char* diffuseFn,
                             int textFieldId, const char* textFieldFn, int titleSize, int titleOffset,
                             int reserved, bool captionFlag, ICaptionControl** caption, int captionOffset,
                             bool secondTextField, int direction);
  void LayoutKnobOptionalCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                 IKnobMultiControl* knob, int x, int y, int paramIdx, const char* title,
                                 int shadowId, const char* shadowFn, int diffuseId, const char* diffuseFn,
                                 int textFieldId, const char* textFieldFn, int titleSize, int reserved,
                                 bool captionFlag, ICaptionControl** caption, int captionOffset,
                                 bool secondTextField);

  //--- Captions, all centred under a knob as wide as its text field.
  // No typing; made as CreateEditableValueCaption decides.
  ICaptionControl* CreateValueCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap, int x,
                                      int y, int paramIdx, bool flag, IText** outText,
                                      IBitmap* textFieldBitmap);
  // Typing offered; made only when flag is true (the style is handed out either way).
  ICaptionControl* CreateOptionalValueCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                              int x, int y, int paramIdx, bool flag, IText** outText,
                                              IBitmap* textFieldBitmap);
  // In the caller's style, without and with typing.
  ICaptionControl* CreateCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap, IText* style,
                                 int x, int y, int paramIdx, IBitmap* textFieldBitmap);
  ICaptionControl* CreateEditableCaption(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap,
                                         IText* style, int x, int y, int paramIdx, IBitmap* textFieldBitmap);

  //--- Titles, labels and texts.
  // A 14-pixel band 3 pixels under a control of width x height at (x, y).
  ITextControl* CreateLabelUnder(IPlugBase* plug, IGraphics* pGraphics, int width, int height, int x, int y,
                                 const char* text);
  // Measured in the caller's style; alignment 2 ends it at x + ref.W.
  ITextControl* CreateRadioLabel(IPlugBase* plug, IGraphics* pGraphics, IBitmap* ref, IText* style,
                                 const char* text, int x, int y, int align);
  // From the right edge of ref, centred on one of its frames; the size kind scales the width.
  ITextControl* CreateSideTitle(IPlugBase* plug, IGraphics* pGraphics, IBitmap* ref, const char* text, int x,
                                double width, double verticalShift, int y, int align, int titleSize);
  // The kit's text box (x - 6, y) to (x + 6, y) in the caller's style.
  ITextControl* CreateText(IPlugBase* plug, IGraphics* pGraphics, IText* style, const char* text, int x,
                           int y);
  // font null: "Monaco"; color null: opaque black.
  ITextControl* CreateMeasuredText(IPlugBase* plug, IGraphics* pGraphics, const char* text, int x, int y,
                                   int size, const char* font, int style, const IColor* color, int align);
  // A title of the caller's width; only size kind 1 differs from 20 points.
  ITextControl* CreateTitleAt(IPlugBase* plug, IGraphics* pGraphics, int width, const char* text, int x,
                              double offset, int y, int align, int titleSize);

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

  //--- Bitmaps, buttons, toggles, radio buttons, file selectors.
  // *outBitmap receives the bitmap when given; the reserved arguments are not used.
  IBitmapControl* CreateBitmap(IPlugBase* plug, IGraphics* pGraphics, int x, int y, int bmpId,
                               const char* bmpFn, int reserved1, int reserved2, IBitmap* outBitmap);
  // Position 1 bottom right, 0 top right, else the top left corner.
  IBitmapControl* CreateCornerBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                     int position);
  // Centred on one frame of ref placed at (x, y). Kept out of the attached lists.
  IBitmapControl* CreateCenteredBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                       int x, int y, IBitmap* ref, int refFrames);
  // As the centred bitmap, multiplied onto what lies below it.
  IBitmapControl* CreateOverlayBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                      int x, int y, IBitmap* ref, int refFrames);
  // One multiplied bitmap centred in each rectangle, also appended to *pList
  // (the form a radio set links to). Always true.
  bool CreateRectBitmaps(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                         const WDL_TypedBuf<IRECT>* rects, int reserved, int nFrames,
                         WDL_PtrList<IBitmapControlExt>* pList);
  // A set of nButtons along size pixels, its title and one label per text
  // (labels need at least two buttons).
  IRadioButtonsControlExt* CreateRadioButtons(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                              const char* bmpFn, int nStates, double titleOffset, int x,
                                              int y, int nButtons, int size, int paramIdx, bool horizontal,
                                              const char* title, int reserved1, int reserved2, int labelAlign,
                                              int titleAlign, const char** labels, int nLabels);
  IToggleButtonControl* CreateToggleButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                           const char* bmpFn, int nStates, int x, int y, int paramIdx,
                                           const char* title, int reserved1, int reserved2, int titleSize);
  // titlePlace 0 above, 1 beside, else none.
  IControl* CreateToggleButtonEx(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                 int nStates, int x, int y, int paramIdx, const char* title, int reserved1,
                                 int reserved2, int titleSize, int titleXShift, int titleYShift,
                                 int titlePlace, bool oneWay);
  // The level meter and its label under it: 14 pixels a character, starting
  // at x or, when not left-aligned, ending at the meter's right edge.
  VuMeterControl* CreateVuMeter(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                int nStates, int x, int y, int paramIdx, const char* label, bool leftAligned,
                                bool decay, bool informHost);
  // With rollover: a file selector under a rollover container that passes
  // the click on; without: a plain button.
  IControl* CreateFileSelector(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                               int nStates, int x, int y, int paramIdx, EFileAction action, const char* label,
                               const char* folder, const char* extensions, bool rollover);
  IRolloverContainerControl* CreateRolloverContainer(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                     const char* bmpFn, int nStates, int x, int y,
                                                     int paramIdx, const char* label, IControl* contained,
                                                     bool toggle);
  IButtonControl* CreateButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                               int nStates, int x, int y, int paramIdx, const char* label);
  IGUIResizeButtonControl2* CreateGUIResizeButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                                  const char* bmpFn, int nStates, int x, int y, int paramIdx,
                                                  int guiWidth, int guiHeight, const char* label);
  IRolloverButtonControl* CreateRolloverButton(IPlugBase* plug, IGraphics* pGraphics, int bmpId,
                                               const char* bmpFn, int nStates, int x, int y, int paramIdx,
                                               const char* label, bool toggle);
  // Records a control made elsewhere, as a widget or on top of everything.
  void AddControl(IControl* control);
  void AddExtraControl(IControl* control);

  // The controls of parameter paramIdx show its value, when the plug-in has an editor.
  static void UpdateParamGUI(IPlugBase* plug, int paramIdx);
  // The parameter back to its default, without telling the host or the plug-in.
  static void ResetParameter(IPlugBase* plug, int paramIdx);
  // Asks for a file through the editor's prompt; *pFile receives it ("" for
  // none, and always without an editor). True when a file was chosen.
  static bool PromptForFile(IPlugBase* plug, EFileAction action, WDL_String* pFile, const char* folder,
                            const char* extensions);
  // Button k of a row of n resize buttons, each with its size parameter:
  // when parameter indices[k] reads 1, the others go back to their defaults
  // and, unless button k is inside its own click, the editor takes w x h.
  static void SelectGUISize(IPlugBase* plug, int k, const int* indices, IGUIResizeButtonControl2** buttons,
                            int w, int h, int n);
  // While one of the buttons is inside its click, all of them leave the
  // editor's list (not deleted), so that the resize it starts leaves them alive.
  static void DetachResizeButtons(IGraphics* pGraphics, IControl** buttons, int n);
  static void GetGUISizeOffset(IPlugBase* plug, const int* widths, const int* heights, int count,
                               int* offsetX, int* offsetY);
  static void UpdateGUIDefaults(IPlugBase* plug);
  static int GetConstant25() { return 25; }

 protected:
  // The rows of the knob family: where each layout puts its parts.
  enum class ECaptionKind { kValue, kEditable, kOptional };
  struct KnobLayout {
    int mTitleY, mTitleSize;
    int mFieldY;
    bool mSecondField;
    int mSecondFieldY;
    ECaptionKind mCaption;
    int mCaptionY;
  };
  void PlaceKnobParts(IPlugBase* plug, IGraphics* pGraphics, IBitmap* knobBitmap, IKnobMultiControl* knob,
                      int x, int paramIdx, const char* title, int textFieldId, const char* textFieldFn,
                      bool captionFlag, ICaptionControl** caption, const KnobLayout& layout);
  ICaptionControl* MakeValueCaption(IPlugBase* plug, IBitmap* knobBitmap, int x, int y, int paramIdx,
                                    bool flag, IText** outText, IBitmap* textFieldBitmap, ECaptionKind kind);
  ICaptionControl* MakeCaption(IPlugBase* plug, IBitmap* knobBitmap, const IText* style, int x, int y,
                               int paramIdx, IBitmap* textFieldBitmap, bool promptOffered);
  // A button label: a 20-point title over the button's bitmap at x + 3, its box ending 15 pixels above
  // labelY.
  IBitmapControl* MakeCenteredBitmap(IPlugBase* plug, IGraphics* pGraphics, int bmpId, const char* bmpFn,
                                     int x, int y, IBitmap* ref, int refFrames,
                                     IChannelBlend::EBlendMethod blend);
  ITextControl* CreateButtonLabel(IPlugBase* plug, IGraphics* pGraphics, IBitmap* bitmap, const char* label,
                                  int x, int labelY);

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

 private:
  // The lists AttachControls hands over, in its order.
  std::array<WDL_PtrList<IControl>*, 4> AttachedLists();
  // How many of their entries, counted in that order, an editor took.
  int mNAttached = 0;
};
