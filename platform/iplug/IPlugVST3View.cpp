#include "platform/iplug/IPlugVST3View.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/iplug/IGraphics.h"
#include "platform/iplug/IGraphicsCocoa.h"
#include "platform/iplug/IPlugVST3.h"
#include "platform/iplug/X11Keys.h"
#include "platform/wdl/ptrlist.h"

using namespace Steinberg;

namespace {

// Set once the list below is destroyed at exit: a host's own clean-up may
// still remove its views after that.
bool gOpenViewsGone = false;

// Views attached to a host window, of every plug-in; main thread only.
struct OpenViews : WDL_PtrList<IPlugVST3View> {
  ~OpenViews() { gOpenViewsGone = true; }
};
OpenViews gOpenViews;

// UTF-8 of one UTF-16 unit (surrogates are no characters on their own).
void Utf8OfChar16(char16 c, char* out) {
  const unsigned u = static_cast<unsigned>(c);
  if (u == 0 || (u >= 0xD800 && u <= 0xDFFF)) {
    out[0] = '\0';
  } else if (u < 0x80) {
    out[0] = static_cast<char>(u);
    out[1] = '\0';
  } else if (u < 0x800) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
    out[2] = '\0';
  } else {
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    out[3] = '\0';
  }
}

}  // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3* pPlug) : EditorView(pPlug), mPlug(pPlug) { rect = EditorRect(); }

IPlugVST3View::~IPlugVST3View() {
  if (systemWindow) removed();
}

IPlugVST3View* IPlugVST3View::FirstOpenView(IPlugVST3* pPlug) {
  if (gOpenViewsGone) return nullptr;
  for (int i = 0; i < gOpenViews.GetSize(); ++i) {
    if (gOpenViews.Get(i)->mPlug == pPlug) return gOpenViews.Get(i);
  }
  return nullptr;
}

ViewRect IPlugVST3View::EditorRect() const {
  IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr;
  if (!graphics) return ViewRect(0, 0, 0, 0);
  return ViewRect(0, 0, graphics->Width() * PixelScale(), graphics->Height() * PixelScale());
}

IGraphicsCocoa_vMurrel_vst3* IPlugVST3View::OpenCocoaView() const {
  if (!systemWindow || !mPlug || !mPlug->GetGUI()) return nullptr;
  return static_cast<IGraphicsCocoa_vMurrel_vst3*>(mPlug->GetGUI()->GetWindow());
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type) {
  if (!parent || isPlatformTypeSupported(type) != kResultTrue || systemWindow) return kResultFalse;
  IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr;
  // One window per editor: a second view of the same plug-in stays closed.
  if (!graphics || graphics->GetWindow() || !plugFrame) return kResultFalse;
  // The editor runs on the host's run loop or not at all.
  Linux::IRunLoop* runLoop = nullptr;
  if (plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) != kResultOk ||
      !runLoop)
    return kResultFalse;
  IX11Parent x11Parent;
  x11Parent.mWindow = static_cast<XWindowId>(reinterpret_cast<uintptr_t>(parent));
  x11Parent.mRunLoop = runLoop;
  x11Parent.mScale = mScale;
  void* window = graphics->OpenWindow(&x11Parent);
  runLoop->release();
  if (!window) return kResultFalse;
  gOpenViews.Add(this);
  EditorView::attached(parent, type);
  mPlug->OnGUIOpen();
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::removed() {
  if (!systemWindow) return kResultFalse;
  if (IGraphics* graphics = mPlug ? mPlug->GetGUI() : nullptr) graphics->CloseWindow();
  if (!gOpenViewsGone) gOpenViews.Delete(gOpenViews.Find(this));
  if (mPlug) mPlug->OnGUIClose();
  return EditorView::removed();
}

tresult PLUGIN_API IPlugVST3View::onWheel(float) { return kResultFalse; }

tresult PLUGIN_API IPlugVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  IGraphicsCocoa_vMurrel_vst3* view = OpenCocoaView();
  if (!view) return kResultFalse;
  char typed[4];
  Utf8OfChar16(key, typed);
  const bool taken =
      view->OnHostKey(KeysymFromHostKey(key, keyCode), StateFromHostModifiers(modifiers), typed, true);
  return taken ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
  IGraphicsCocoa_vMurrel_vst3* view = OpenCocoaView();
  if (!view) return kResultFalse;
  const bool taken =
      view->OnHostKey(KeysymFromHostKey(key, keyCode), StateFromHostModifiers(modifiers), "", false);
  return taken ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  *size = rect;
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize) {
  if (!newSize) return kResultOk;
  rect = *newSize;
  if (mExpectingNewSize) {
    if (mPlug && mPlug->GetHost() != kHostMixcraft) mPlug->OnWindowResize();
    mExpectingNewSize = false;
  }
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::canResize() { return kResultFalse; }

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(ViewRect* constrained) {
  if (!constrained) return kInvalidArgument;
  // The editor has one size at a time; only a size it asked for itself is taken.
  if (!mExpectingNewSize) {
    const ViewRect editor = EditorRect();
    // A rect at the far end of the coordinate range moves back to hold the size.
    constexpr int32 kMaxCoord = std::numeric_limits<int32>::max();
    constrained->left = std::min(constrained->left, kMaxCoord - editor.getWidth());
    constrained->top = std::min(constrained->top, kMaxCoord - editor.getHeight());
    constrained->right = constrained->left + editor.getWidth();
    constrained->bottom = constrained->top + editor.getHeight();
  }
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::setContentScaleFactor(ScaleFactor factor) {
  if (!(factor > 0.0f)) return kInvalidArgument;
  mScale = factor;
  if (IGraphicsCocoa_vMurrel_vst3* view = OpenCocoaView()) {
    view->SetScale(factor);
    // The window's device size changed with the scale; the host's window follows.
    if (plugFrame) {
      ViewRect size = EditorRect();
      plugFrame->resizeView(this, &size);
    }
  } else {
    rect = EditorRect();
  }
  return kResultTrue;
}

void IPlugVST3View::resize(int w, int h) {
  if (!plugFrame) return;
  mExpectingNewSize = true;
  ViewRect size(0, 0, w * PixelScale(), h * PixelScale());
  plugFrame->resizeView(this, &size);
}
