#pragma once
// An ordered list of pointers; the list owns nothing unless asked to delete.

#include "platform/wdl/heapbuf.h"

template <class T>
class WDL_PtrList {
 public:
  explicit WDL_PtrList(int granularity = 4096) : mList(granularity) {}
  WDL_PtrList(const WDL_PtrList&) = delete;
  WDL_PtrList& operator=(const WDL_PtrList&) = delete;

  T** GetList() const { return mList.Get(); }
  int GetSize() const { return mList.GetSize(); }
  T* Get(int index) const { return index >= 0 && index < GetSize() ? mList.Get()[index] : nullptr; }

  // Answers the added pointer, or null when the list could not grow.
  T* Add(T* item) { return mList.Add(item) ? item : nullptr; }
  T* Insert(int index, T* item) { return mList.Insert(item, index) ? item : nullptr; }

  int Find(const T* item) const {
    for (int i = 0; i < GetSize(); ++i) {
      if (mList.Get()[i] == item) return i;
    }
    return -1;
  }

  void Delete(int index, bool deleteItem = false) {
    if (index < 0 || index >= GetSize()) return;
    T* item = mList.Get()[index];
    mList.Delete(index);
    if (deleteItem) delete item;
  }

  // Deletes from the last entry to the first when asked to delete items.
  void Empty(bool deleteItems = false) {
    if (deleteItems) {
      while (GetSize() > 0) Delete(GetSize() - 1, true);
    }
    mList.Resize(0);
  }

 private:
  WDL_TypedBuf<T*> mList;
};
