#pragma once
// The kit's pop-up menu: a list of items, one of which may be checked.

#include <string>
#include <vector>

class IPopupMenu {
 public:
  // Answers the new item's index.
  int AddItem(const char* text, bool checked = false);
  int GetNItems() const { return static_cast<int>(mItems.size()); }
  // Null past the end.
  const char* GetItemText(int idx) const;
  bool IsItemChecked(int idx) const;
  void CheckItem(int idx, bool checked);

 private:
  struct Item {
    std::string mText;
    bool mChecked;
  };
  std::vector<Item> mItems;
};
