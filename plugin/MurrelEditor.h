#pragma once
// CV Murrel's editor: a 454 x 205 bitmap interface of one knob with its
// value caption, the animated logo, the plug-in's name, its version and a
// help button that opens the user manual. Every image is found by name in
// the bundle's resources.

class IGraphics;
class IPlugBase;

// Bitmap and document identifiers; the bundle holds each file under the
// last component of its path.
enum EMurrelResource {
  kBackgroundId = 100,
  kShadowsId = 101,
  kPlugNameId = 102,
  kLogoAnimId = 103,
  kTextFieldId = 104,
  kKnobId = 105,
  kKnobShadowId = 106,
  kKnobDiffuseId = 107,
  kHelpButtonId = 108,
  kManualId = 109,
};

constexpr int kMurrelEditorWidth = 454;
constexpr int kMurrelEditorHeight = 205;

// A new editor object for plug, holding the bundle identifier of our bundle.
IGraphics* MakeGraphics(IPlugBase* plug, int w, int h, int fps);
// The editor steps of the plug-in's construction: the editor object, its
// background and controls, handed to the plug-in base, which owns it from then on.
void AttachMurrelEditor(IPlugBase* plug);
