#include "plugin/HostTable.h"

#include <cstring>

namespace {

struct HostEntry {
  const char* mSubstring;
  EHost mHost;
};

// Tested in this order: "live" before "logic", "logic" before "digital".
constexpr HostEntry kHostTable[] = {
    {"cubase", kHostCubase},
    {"reaper", kHostReaper},
    {"nuendo", kHostNuendo},
    {"cakewalk", kHostSonar},
    {"samplitude", kHostSamplitude},
    {"fruity", kHostFL},
    {"live", kHostAbletonLive},
    {"melodyne", kHostMelodyneStudio},
    {"vstmanlib", kHostVSTScanner},
    {"aulab", kHostAULab},
    {"garageband", kHostGarageBand},
    {"forte", kHostForte},
    {"chainer", kHostChainer},
    {"audition", kHostAudition},
    {"orion", kHostOrion},
    {"sawstudio", kHostSAWStudio},
    {"logic", kHostLogic},
    {"digital", kHostDigitalPerformer},
    {"audiomulch", kHostAudioMulch},
    {"presonus", kHostStudioOne},
    {"vst3plugintesthost", kHostVST3TestHost},
    {"protools", kHostProTools},
    {"ardour", kHostArdour},
    {"openmpt", kHostOpenMPT},
    {"renoise", kHostRenoise},
    {"standalone", kHostStandalone},
    {"mixcraft", kHostMixcraft},
};

constexpr int kMaxHostNameLen = 263;

}  // namespace

EHost LookUpHost(const char* hostName) {
  char lower[kMaxHostNameLen + 1];
  int length = 0;
  for (; hostName && hostName[length] && length < kMaxHostNameLen; ++length) {
    const char c = hostName[length];
    // ASCII only: the host's locale must not change the match.
    lower[length] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lower[length] = '\0';
  for (const HostEntry& entry : kHostTable) {
    if (std::strstr(lower, entry.mSubstring)) return entry.mHost;
  }
  return kHostUnknown;
}

// One of the base's extensions that live in the plug-in layer: the kit calls
// it and does not link without it, so the kit's target compiles this file
// (platform/iplug/CMakeLists.txt).
void IPlugBase::SetHost(const char* host, int version) {
  mHost = LookUpHost(host ? host : "");
  mHostVersion = version;
}
