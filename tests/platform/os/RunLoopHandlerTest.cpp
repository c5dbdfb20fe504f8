// The run-loop handler outlives the view safely: once detached, the host's
// remaining references call nothing.

#include <gtest/gtest.h>

#include "platform/os/RunLoopHandler.h"

TEST(RunLoopHandlerTest, DetachedHandlerCallsNothingAndLivesUntilTheLastRelease) {
  int events = 0, ticks = 0;
  RunLoopHandler* handler = new RunLoopHandler([&] { ++events; }, [&] { ++ticks; });
  handler->onFDIsSet(3);
  handler->onTimer();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(ticks, 1);
  // A host keeps a reference of its own past the view's end.
  handler->addRef();
  handler->Detach();
  EXPECT_EQ(handler->release(), 1u);
  handler->onFDIsSet(3);
  handler->onTimer();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(handler->release(), 0u);
}

TEST(RunLoopHandlerTest, AnswersBothHandlerInterfaces) {
  RunLoopHandler* handler = new RunLoopHandler(nullptr, nullptr);
  void* obj = nullptr;
  EXPECT_EQ(handler->queryInterface(Steinberg::Linux::ITimerHandler::iid, &obj), Steinberg::kResultOk);
  EXPECT_EQ(obj, static_cast<Steinberg::Linux::ITimerHandler*>(handler));
  EXPECT_EQ(handler->queryInterface(Steinberg::Linux::IEventHandler::iid, &obj), Steinberg::kResultOk);
  EXPECT_EQ(obj, static_cast<Steinberg::Linux::IEventHandler*>(handler));
  EXPECT_EQ(handler->queryInterface(Steinberg::IPlugFrame::iid, &obj), Steinberg::kNoInterface);
  handler->release();
  handler->release();
  handler->release();
}
