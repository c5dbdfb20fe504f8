/*
 * Defines one shared constant, an opaque colour close to white.
 */
#include "editor/GUITextColor.h"

const IColor GUI_TEXT_COLOR(255, 240, 240, 255);
