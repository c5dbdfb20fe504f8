#pragma once
// The editor's handler on the host's run loop: one reference-counted object
// that is both the X connection's event handler and the editor's timer.
//
// The host keeps references of its own for as long as it likes, so the handler
// never owns what it calls: the view detaches it before it goes, and a call
// that comes after that finds no target and does nothing.

#include <atomic>
#include <functional>

#include "pluginterfaces/gui/iplugview.h"

class RunLoopHandler : public Steinberg::Linux::IEventHandler, public Steinberg::Linux::ITimerHandler {
 public:
  RunLoopHandler(std::function<void()> onEvents, std::function<void()> onTimer)
      : mOnEvents(std::move(onEvents)), mOnTimer(std::move(onTimer)) {}
  RunLoopHandler(const RunLoopHandler&) = delete;
  RunLoopHandler& operator=(const RunLoopHandler&) = delete;

  // After this no call reaches the view; the host's references stay harmless.
  void Detach() { mDetached = true; }

  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { Call(mOnEvents); }
  void PLUGIN_API onTimer() override { Call(mOnTimer); }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    using namespace Steinberg;
    if (FUnknownPrivate::iidEqual(iid, Linux::IEventHandler::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
      *obj = static_cast<Linux::IEventHandler*>(this);
    } else if (FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid)) {
      *obj = static_cast<Linux::ITimerHandler*>(this);
    } else {
      *obj = nullptr;
      return kNoInterface;
    }
    addRef();
    return kResultOk;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefCount; }
  Steinberg::uint32 PLUGIN_API release() override {
    const Steinberg::uint32 count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }

 private:
  virtual ~RunLoopHandler() = default;

  // The view may close inside the call, detaching and releasing this handler.
  void Call(const std::function<void()>& target) {
    if (mDetached || !target) return;
    addRef();
    target();
    release();
  }

  std::function<void()> mOnEvents;
  std::function<void()> mOnTimer;
  bool mDetached = false;
  std::atomic<Steinberg::uint32> mRefCount{1};
};
