#pragma once
// The kit's editor object. The plug-in base owns one (IPlugBase::mGraphics)
// once the plug-in attaches it.

class IPlugBase;

class IGraphics {
 public:
  IGraphics(IPlugBase* plug, int w, int h, int fps = 0);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IPlugBase* GetPlug() const { return mPlug; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }

  // Makes the draw surfaces; the plug-in base calls it when it attaches the editor.
  virtual void PrepDraw();
  // Pushes a parameter value into every control bound to paramIdx.
  void SetParameterFromPlug(int paramIdx, double value, bool normalized);

 protected:
  IPlugBase* mPlug;
  int mWidth, mHeight;
  int mFPS;
};
