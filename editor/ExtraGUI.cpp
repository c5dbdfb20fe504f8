#include "editor/ExtraGUI.h"

// This editor has no controls beyond the factory's.
void CreateExtraGUI(IPlugBase*, IGraphics*, GUIHelper9*) {}
