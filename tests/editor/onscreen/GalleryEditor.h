#pragma once
// A gallery of the control factory: one editor that calls every creator,
// with the project's images (knob, text field, logo, name, help button) and
// small ones made here for the controls the plug-in does not use (buttons,
// toggles, radio buttons, meters, overlays). Not the product's editor: it
// lets a person look at every control the factory makes.

#include <string>
#include <vector>

#include "platform/iplug/IGraphicsStructs.h"

class IControl;
class IGraphics;
class IPlugBase;

constexpr int kGalleryWidth = 800;
constexpr int kGalleryHeight = 560;
// Parameters the gallery binds its controls to.
constexpr int kGalleryParams = 18;

struct GalleryEntry {
  std::string mName;
  IControl* mControl;  // owned by the editor
  IRECT mExpected;     // where the creator's rule puts it
  bool mDrawsPixels;   // a bitmap control: its area shows more than the background
};

// The gallery's background colour, 0x00RRGGBB.
constexpr unsigned kGalleryBackground = 0x282830u;

// Sets up the plug-in's parameters (it has kGalleryParams of them).
void SetUpGalleryParams(IPlugBase* plug);
// Calls every creator on the editor (kGalleryWidth x kGalleryHeight, its
// bundle set for the project's images) and attaches what they made.
std::vector<GalleryEntry> BuildGallery(IPlugBase* plug, IGraphics* pGraphics);
