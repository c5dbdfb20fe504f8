#pragma once
// The plug-in's hook for controls of its own, called after the factory's creators.

class GUIHelper9;
class IGraphics;
class IPlugBase;

void CreateExtraGUI(IPlugBase* plug, IGraphics* pGraphics, GUIHelper9* guiHelper);
