#pragma once
// Who the plug-in is, as the kit base, the factory and the editor tell hosts
// and users. Written once here.

#include "platform/iplug/IPlugBase.h"

constexpr const char* kMurrelName = "CV Murrel";
constexpr const char* kMurrelMaker = "Corvane";
// The version is the project's (CMakeLists.txt): major in the upper 16 bits,
// then minor and patch in one byte each.
constexpr int kMurrelVendorVersion = CVM_VERSION_MAJOR << 16 | CVM_VERSION_MINOR << 8 | CVM_VERSION_PATCH;
constexpr const char* kMurrelVersionString = CVM_VERSION_STRING;
constexpr int kMurrelUniqueId = FourCharCode("Rvq7");
constexpr int kMurrelMfrId = FourCharCode("CvNe");
