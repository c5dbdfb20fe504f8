#pragma once
// The bundles this process knows, by identifier: the module registers its own
// bundle when the host enters it, and resource lookups find it from there.

#include "platform/wdl/wdlstring.h"

void RegisterBundle(const char* identifier, const char* path);
void UnregisterBundle(const char* identifier);
// Sets *path to the bundle's folder; false (and *path unchanged) when unknown.
bool FindBundlePath(const char* identifier, WDL_String* path);
