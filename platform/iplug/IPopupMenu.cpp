/*
 * Items are only ever appended, so an index keeps naming the same item; one out of range reads as
 * null or unchecked.
 */
#include "platform/iplug/IPopupMenu.h"

int IPopupMenu::AddItem(const char* text, bool checked) {
  mItems.push_back({text ? text : "", checked});
  return GetNItems() - 1;
}

const char* IPopupMenu::GetItemText(int idx) const {
  return idx >= 0 && idx < GetNItems() ? mItems[static_cast<size_t>(idx)].mText.c_str() : nullptr;
}

bool IPopupMenu::IsItemChecked(int idx) const {
  return idx >= 0 && idx < GetNItems() && mItems[static_cast<size_t>(idx)].mChecked;
}

// Leaves the marks of the other items alone.
void IPopupMenu::CheckItem(int idx, bool checked) {
  if (idx >= 0 && idx < GetNItems()) mItems[static_cast<size_t>(idx)].mChecked = checked;
}
