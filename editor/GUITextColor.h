#pragma once
// The text colour of value captions and of labels under controls.

#include "platform/iplug/IGraphicsStructs.h"

extern const IColor GUI_TEXT_COLOR;
