#pragma once
// The kit's value prompt: a one-line text field drawn inside the editor over
// the prompting control, in the text-entry colours of the control's style.
// The view owns it while it is open, feeds it the typed keys and puts its
// pixels on screen over the editor's.

#include "platform/iplug/IGraphicsStructs.h"
#include "platform/lice/lice.h"
#include "platform/wdl/wdlstring.h"

class IControl;
class IParam;

class ITextEntry {
 public:
  // str is the value shown at first, all of it selected, so that typing replaces it.
  ITextEntry(IControl* pControl, IParam* pParam, const IText& text, const IRECT& rect, const char* str);
  ITextEntry(const ITextEntry&) = delete;
  ITextEntry& operator=(const ITextEntry&) = delete;

  // Where the field lies, in editor pixels: the prompting rectangle, widened
  // to hold the control's text-entry length in characters when that is narrower.
  const IRECT& GetRECT() const { return mRECT; }
  const char* GetString() const { return mString.Get(); }

  // UTF-8 text typed at the end; it replaces the text while that is selected.
  void Type(const char* utf8);
  // Backspace: the selection, else the last character.
  void Erase();
  // Enter: a value that parses (a number, optionally followed by the
  // parameter's unit, or one of its display texts) reaches the plug-in as the
  // control's user input inside one host edit. False, and nothing changed,
  // when it does not parse.
  bool Commit();

  // Draws the field into a bitmap of the field's size.
  void Render(LICE_IBitmap* pBitmap);

 private:
  bool Parse(double* pPlain) const;

  IControl* mControl;
  IParam* mParam;
  IText mText;
  IRECT mRECT;
  WDL_String mString;
  bool mAllSelected = true;
  LICE_CachedFont mFont;
};
