#pragma once

#include "platform/wdl/heapbuf.h"
#include "signal/BufferTypes.h"

// Fades in the first block after a restart with the rising half of a Hann
// window spanning the block, so a restart does not click.
class SecureRestarter {
 public:
  SecureRestarter();
  virtual ~SecureRestarter();

  // Arms the fade for the next block.
  void Reset();
  // A fade waits for the next block.
  bool IsArmed() const { return mFirstBlock; }
  // Builds the window for blocks of nFrames now, so that an armed block of
  // that size allocates nothing; the window of another size is made when
  // such a block comes.
  void PrepareFor(int nFrames) { PrepareWindow(nFrames); }

  // Fades every buffer of the size of buffer 0; an empty list keeps the fade armed.
  void Process(ChannelBufferList& bufs);
  // Either pointer may be null.
  void Process(double* buf0, double* buf1, int nFrames);
  // nFrames is the size of buf0; an empty buf1 is skipped.
  void Process(WDL_TypedBuf<double>& buf0, WDL_TypedBuf<double>& buf1);

 private:
  // Rebuilds the cached window only for a new block size.
  void PrepareWindow(int nFrames);
  // Disarms; answers whether this block of nFrames is to be faded.
  bool TakeFade(int nFrames);

  bool mFirstBlock;
  int mWindowSize;
  WDL_TypedBuf<double> mWindow;
};
