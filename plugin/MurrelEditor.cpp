/*
 * Builds the editor during the plug-in's construction. A graphics object of the header's size gets
 * its background, a local helper creates the controls and attaches them in one step, and the
 * plug-in base receives the finished object last. Until that hand-over a smart pointer owns the
 * graphics object, so an exception on the way deletes it.
 */
#include "plugin/MurrelEditor.h"

#include <memory>
#include <new>

#include "editor/ExtraGUI.h"
#include "editor/GUIHelper9.h"
#include "platform/iplug/IGraphicsMac.h"
#include "platform/iplug/IPlugBase.h"

namespace {

constexpr const char* kBackgroundFn = "resources/img/background.png";
constexpr const char* kShadowsFn = "resources/img/shadows.png";
constexpr const char* kPlugNameFn = "resources/img/plugname.png";
constexpr const char* kLogoAnimFn = "resources/img/logo-anim.png";
constexpr const char* kTextFieldFn = "resources/img/textfield.png";
constexpr const char* kKnobFn = "resources/img/blue-knob.png";
constexpr const char* kKnobShadowFn = "resources/img/knob-shadow.png";
constexpr const char* kKnobDiffuseFn = "resources/img/blue-knob-diffuse.png";
constexpr const char* kHelpButtonFn = "resources/img/help-button.png";
constexpr const char* kManualFn = "manual/CV-Murrel_manual-EN.pdf";

constexpr int kKnobFrames = 180;
constexpr int kKnobX = 191, kKnobY = 65;
constexpr int kGainParam = 0;
constexpr int kBottom = 1;  // the factory's position code for the editor's bottom edge

}  // namespace

// The caller owns the returned object; AttachMurrelEditor puts it into a smart pointer at once.
IGraphics* MakeGraphics(IPlugBase* plug, int w, int h, int fps) {
  IGraphicsMac* graphics = new IGraphicsMac(plug, w, h, fps);
  graphics->SetBundleID(CVM_BUNDLE_IDENTIFIER);
  return graphics;
}

void AttachMurrelEditor(IPlugBase* plug) {
  GUIHelper9 guiHelper;
  // Owned here until the plug-in base takes it.
  std::unique_ptr<IGraphics> graphics(MakeGraphics(plug, kMurrelEditorWidth, kMurrelEditorHeight, 0));
  IGraphics* pGraphics = graphics.get();
  pGraphics->AttachBackground(kBackgroundId, kBackgroundFn);

  // The call below is given no length, so the version text and its terminator must fit in these 32
  // bytes.
  char version[32];
  plug->GetEffectVersionStr(version);
  try {
    guiHelper.CreateKnobEditable(plug, pGraphics, kKnobId, kKnobFn, kKnobFrames, 1.0, kKnobX, kKnobY,
                                 kGainParam, "GAIN", kKnobShadowId, kKnobShadowFn, kKnobDiffuseId,
                                 kKnobDiffuseFn, kTextFieldId, kTextFieldFn, 0, 0, true, nullptr, 0, false);
    guiHelper.CreateVersionText(plug, pGraphics, version, kBottom);
    guiHelper.CreateShadows(plug, pGraphics, kShadowsId, kShadowsFn);
    guiHelper.CreateLogoAnimation(plug, pGraphics, kLogoAnimId, kLogoAnimFn, kBottom);
    guiHelper.CreatePlugNameBitmap(plug, pGraphics, kPlugNameId, kPlugNameFn, kBottom);
    guiHelper.CreateHelpButton(plug, pGraphics, kHelpButtonId, kHelpButtonFn, kManualId, kManualFn, kBottom);
    CreateExtraGUI(plug, pGraphics, &guiHelper);
    // Runs after the last Create call, because it hands the editor the controls that those calls
    // left with the helper.
    guiHelper.AttachControls(pGraphics);
  } catch (const std::bad_alloc&) {
    // The controls the editor did not take are ours; it deletes the ones it took.
    guiHelper.DeleteUnattached();
    // Passed on so that the construction fails too; the graphics object dies while the exception
    // leaves this function, after the helper's clean-up.
    throw;
  }

  // release() empties the smart pointer before the call begins, so the object is never owned
  // twice.
  plug->AttachGraphics(graphics.release());
}
