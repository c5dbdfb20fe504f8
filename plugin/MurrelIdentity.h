#pragma once
// Who the plug-in is, as the kit base, the factory and the editor tell hosts
// and users. Written once here.

#include "platform/iplug/IPlugBase.h"

constexpr const char* kMurrelName = "CV Murrel";
constexpr const char* kMurrelMaker = "Corvane";
// 5 in the upper 16 bits, then 0 and 4 in one byte each.
constexpr int kMurrelVendorVersion = 0x50004;
constexpr const char* kMurrelVersionString = "5.0.4";
constexpr int kMurrelUniqueId = FourCharCode("Rvq7");
constexpr int kMurrelMfrId = FourCharCode("CvNe");
