#pragma once
// The host table: which host the plug-in runs in, found by its name.

#include "platform/iplug/IPlugBase.h"

// The first table entry found anywhere in the lower-cased name decides;
// kHostUnknown when none is.
EHost LookUpHost(const char* hostName);
