/*
 * Loads a bundle's shared library and takes its factory, stopping at the first step that fails and
 * keeping a message for it. A failed load leaves the handle and flags as they stand, and Unload
 * undoes just what was reached. Finding a class works only while the factory is held.
 */
#include "tests/host/PluginModule.h"

#include <dlfcn.h>

#include <cstring>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

using namespace Steinberg;

namespace cvmtest {

std::string PluginModule::LibraryPath(const std::string& bundlePath) {
  std::string folder = bundlePath;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // "/a/Foo.vst3/" loses its slash, the name becomes "Foo", and the result is
  // "/a/Foo.vst3/Contents/x86_64-linux/Foo.so". Without any slash rfind gives npos, and npos + 1
  // wraps to 0, so the whole string is the name.
  std::string name = folder.substr(folder.rfind('/') + 1);
  const std::string suffix = ".vst3";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  return folder + "/Contents/x86_64-linux/" + name + ".so";
}

PluginModule::PluginModule(const std::string& bundlePath) : mPath(LibraryPath(bundlePath)) {
  // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a test.
  mHandle = dlopen(mPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) {
    const char* error = dlerror();
    Fail(error ? error : "dlopen failed");
    return;
  }
  mEntry = reinterpret_cast<ModuleEntryProc>(Symbol("ModuleEntry"));
  mExit = reinterpret_cast<ModuleExitProc>(Symbol("ModuleExit"));
  mGetFactory = reinterpret_cast<::GetFactoryProc>(Symbol("GetPluginFactory"));
  if (!mEntry || !mExit || !mGetFactory) {
    Fail("an entry point is missing");
    return;
  }
  if (!mEntry(mHandle)) {
    Fail("ModuleEntry failed");
    return;
  }
  // ModuleExit is owed only after ModuleEntry succeeded, and this flag carries that to Unload.
  mEntered = true;
  mFactory = mGetFactory();
  if (!mFactory) Fail("GetPluginFactory gave no factory");
}

PluginModule::~PluginModule() { Unload(); }

bool PluginModule::Fail(const std::string& error) {
  mError = error;
  return false;
}

void* PluginModule::Symbol(const char* name) const { return mHandle ? dlsym(mHandle, name) : nullptr; }

bool PluginModule::FindAudioEffectClass(TUID cid) const {
  if (!mFactory) return false;
  for (int32 i = 0; i < mFactory->countClasses(); ++i) {
    PClassInfo info;
    if (mFactory->getClassInfo(i, &info) == kResultOk &&
        std::strcmp(info.category, kVstAudioEffectClass) == 0) {
      std::memcpy(cid, info.cid, sizeof(TUID));
      return true;
    }
  }
  return false;
}

void PluginModule::DropFactory() {
  if (mFactory) mFactory->release();
  mFactory = nullptr;
}

bool PluginModule::Unload() {
  // The factory's code lives in the library, so it is released before ModuleExit, and dlclose
  // comes last. A second call finds everything cleared and answers true.
  DropFactory();
  bool exited = true;
  if (mEntered) {
    exited = mExit();
    mEntered = false;
  }
  if (mHandle) {
    dlclose(mHandle);
    mHandle = nullptr;
  }
  return exited;
}

}  // namespace cvmtest
