#pragma once
// The kit's VST3 plug-in view: the host's handle on the editor. It opens the
// editor's X11 view in the host's "X11EmbedWindowID" window on the run loop
// that the host's frame offers, reports the editor's size (times the content
// scale's pixel factor) and carries the resize protocol with the host.
//
// The view holds a reference to its plug-in (the SDK's EditorView does), so
// the plug-in outlives every view the host still holds.

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

class IGraphicsCocoa_vMurrel_vst3;
class IPlugVST3;

class IPlugVST3View : public Steinberg::Vst::EditorView, public Steinberg::IPlugViewContentScaleSupport {
 public:
  using tresult = Steinberg::tresult;

  explicit IPlugVST3View(IPlugVST3* pPlug);
  ~IPlugVST3View() override;

  // The first view of pPlug that is attached to a host window, or null.
  static IPlugVST3View* FirstOpenView(IPlugVST3* pPlug);

  //--- IPlugView
  tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) SMTG_OVERRIDE;
  tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) SMTG_OVERRIDE;
  tresult PLUGIN_API removed() SMTG_OVERRIDE;
  tresult PLUGIN_API onWheel(float distance) SMTG_OVERRIDE;
  tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                               Steinberg::int16 modifiers) SMTG_OVERRIDE;
  tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                             Steinberg::int16 modifiers) SMTG_OVERRIDE;
  tresult PLUGIN_API getSize(Steinberg::ViewRect* size) SMTG_OVERRIDE;
  // The host's report of the view's size; it ends a resize that the plug-in asked for.
  tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) SMTG_OVERRIDE;
  tresult PLUGIN_API canResize() SMTG_OVERRIDE;
  tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) SMTG_OVERRIDE;

  //--- IPlugViewContentScaleSupport
  // The display's scale: above 1.9 the editor is drawn with every pixel doubled.
  tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) SMTG_OVERRIDE;

  // Asks the host for a view of w x h editor pixels (times the pixel factor);
  // the answer comes through onSize.
  void resize(int w, int h);
  Steinberg::IPlugFrame* GetFrame() const { return plugFrame; }
  // Device pixels per editor pixel at the current scale: every coordinate
  // that goes to the host is multiplied by it.
  int PixelScale() const { return mScale > 1.9 ? 2 : 1; }
  bool mExpectingNewSize = false;

  OBJ_METHODS(IPlugVST3View, Steinberg::Vst::EditorView)
  DEFINE_INTERFACES
  DEF_INTERFACE(Steinberg::IPlugViewContentScaleSupport)
  END_DEFINE_INTERFACES(Steinberg::Vst::EditorView)
  REFCOUNT_METHODS(Steinberg::Vst::EditorView)

 private:
  IGraphicsCocoa_vMurrel_vst3* OpenCocoaView() const;
  // The editor's size in device pixels.
  Steinberg::ViewRect EditorRect() const;

  IPlugVST3* mPlug;
  double mScale = 1.0;
};
