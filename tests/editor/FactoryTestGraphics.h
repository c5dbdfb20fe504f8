#pragma once
// An editor without a screen whose bitmaps have the sizes their names give
// ("48x250.png" is 48 x 250), for tests of the control factory's placing.
// The bitmap cache is process-wide by id: SizedBitmap gives every size an id
// of its own.

#include <cstdio>
#include <string>

#include "platform/lice/lice.h"
#include "tests/platform/iplug/KitTestDoubles.h"

class SizedBitmapGraphics : public TestGraphics {
 public:
  using TestGraphics::TestGraphics;
  LICE_IBitmap* OSLoadBitmap(int, const char* name) override {
    int w = 0, h = 0;
    return std::sscanf(name, "%dx%d", &w, &h) == 2 ? new LICE_MemBitmap(w, h) : nullptr;
  }
};

// The id and name of a test bitmap of w x h pixels.
struct SizedBitmap {
  SizedBitmap(int w, int h)
      : mId(100000 + w * 1000 + h), mName(std::to_string(w) + "x" + std::to_string(h) + ".png") {}
  int mId;
  std::string mName;
  const char* Name() const { return mName.c_str(); }
};
