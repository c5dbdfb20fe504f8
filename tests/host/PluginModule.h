#pragma once
// The built bundle, loaded as a Linux VST3 host loads it: dlopen of
// <name>.vst3/Contents/x86_64-linux/<name>.so, ModuleEntry with the library
// handle, then GetPluginFactory. Unload (also run by the destructor)
// releases the factory, calls ModuleExit and closes the library.

#include <string>

#include "pluginterfaces/base/ipluginbase.h"

namespace cvmtest {

class PluginModule {
 public:
  using ModuleEntryProc = bool (*)(void*);
  using ModuleExitProc = bool (*)();

  explicit PluginModule(const std::string& bundlePath = CVM_BUNDLE_PATH);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // The shared library inside a bundle folder.
  static std::string LibraryPath(const std::string& bundlePath);

  // Loaded and entered, with a factory.
  bool IsLoaded() const { return mFactory != nullptr; }
  // Why loading failed, empty otherwise.
  const std::string& Error() const { return mError; }
  const std::string& Path() const { return mPath; }
  void* Handle() const { return mHandle; }
  // A symbol of the library (dlsym), null when missing or not loaded.
  void* Symbol(const char* name) const;
  ModuleEntryProc Entry() const { return mEntry; }
  ModuleExitProc Exit() const { return mExit; }
  ::GetFactoryProc GetFactory() const { return mGetFactory; }

  // The reference taken at load; the module keeps it until Unload.
  Steinberg::IPluginFactory* Factory() const { return mFactory; }
  // Releases the module's reference and forgets the factory.
  void DropFactory();
  // The identifier of the first class in the audio-effect category.
  bool FindAudioEffectClass(Steinberg::TUID cid) const;

  // True when ModuleExit answered true. Every plug-in object must have been
  // released before.
  bool Unload();

 private:
  bool Fail(const std::string& error);

  std::string mPath;
  std::string mError;
  void* mHandle = nullptr;
  ModuleEntryProc mEntry = nullptr;
  ModuleExitProc mExit = nullptr;
  ::GetFactoryProc mGetFactory = nullptr;
  bool mEntered = false;
  Steinberg::IPluginFactory* mFactory = nullptr;
};

}  // namespace cvmtest
