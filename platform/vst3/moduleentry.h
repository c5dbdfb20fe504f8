#pragma once
// The module's entry points on Linux. A host calls ModuleEntry once after
// loading the shared library and ModuleExit once before unloading it; nested
// pairs are counted, so the module hooks run on the first entry and the last
// exit only.

#include "pluginterfaces/base/fplatform.h"

extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
SMTG_EXPORT_SYMBOL bool ModuleExit();
}

// Hooks that the plug-in defines: set-up after the module's bundle is known,
// and clean-up before it is forgotten. ModuleExit goes on with its own
// clean-up only when DeinitModule returns true.
bool InitModule();
bool DeinitModule();
