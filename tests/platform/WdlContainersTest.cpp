/*
 * Pins down what callers may rely on in the WDL-style containers, string and mutex: sizes and
 * contents after each change, results at the limits, and who may hold the lock. The container and
 * string tests run on one thread and check exact values after short sequences of calls. The mutex
 * tests use real threads and plain counters, where a lost update or a lost wake-up shows as a
 * wrong sum or a join that does not return.
 */
#include <gtest/gtest.h>

#include "platform/wdl/heapbuf.h"
#include "platform/wdl/mutex.h"
#include "platform/wdl/ptrlist.h"
#include "platform/wdl/wdlstring.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

TEST(WdlTypedBufTest, ResizeKeepsContentsAndReportsTheSize) {
  WDL_TypedBuf<double> buf;
  ASSERT_NE(buf.Resize(3), nullptr);
  buf.Get()[0] = 1.0;
  buf.Get()[2] = 3.0;
  // Growing from 24 to 16000 bytes may move the block, so the checks fetch the pointer again with
  // Get.
  buf.Resize(2000);
  EXPECT_EQ(buf.GetSize(), 2000);
  EXPECT_EQ(buf.Get()[0], 1.0);
  EXPECT_EQ(buf.Get()[2], 3.0);
  buf.Resize(0);
  EXPECT_EQ(buf.GetSize(), 0);
  EXPECT_EQ(buf.Get(), nullptr);
}

// Get is null for an empty buffer, so its result cannot tell success from failure; ResizeOK
// answers non-null for a size of 0 that worked.
TEST(WdlTypedBufTest, ResizeOKTellsAnEmptySuccessFromAFailure) {
  WDL_TypedBuf<double> doubles;
  doubles.Resize(3);
  EXPECT_NE(doubles.ResizeOK(0), nullptr);
  EXPECT_EQ(doubles.GetSize(), 0);
  EXPECT_EQ(doubles.Get(), nullptr);
  EXPECT_NE(doubles.ResizeOK(0, false), nullptr);
  // 400000000 doubles need 3200000000 bytes, above the int limit of 2147483647.
  EXPECT_EQ(doubles.ResizeOK(400000000), nullptr);

  WDL_HeapBuf bytes;
  EXPECT_NE(bytes.ResizeOK(0), nullptr);
  // A negative size is treated like 0 and counts as a success.
  EXPECT_EQ(bytes.ResizeOK(-1), bytes.ResizeOK(0));
  EXPECT_EQ(bytes.ResizeOK(INT_MAX), nullptr);
}

TEST(WdlTypedBufTest, ResizeThatCannotBeMadeKeepsTheOldSize) {
  WDL_TypedBuf<double> buf;
  buf.Resize(4);
  buf.Get()[3] = 7.0;
  buf.Resize(400000000);  // more bytes than an int counts
  // Size and contents both survive, so a caller that missed the failure still sees a consistent
  // buffer of four.
  EXPECT_EQ(buf.GetSize(), 4);
  EXPECT_EQ(buf.Get()[3], 7.0);
  EXPECT_EQ(buf.ResizeOK(400000000), nullptr);
}

TEST(WdlTypedBufTest, AddInsertDeleteAndCopy) {
  WDL_TypedBuf<int> buf;
  buf.Add(1);
  buf.Add(3);
  // The buffer goes from 1,3 to 1,2,3, and the two clamped inserts make it 0,1,2,3,4.
  buf.Insert(2, 1);
  buf.Insert(0, -5);   // clamped to the front
  buf.Insert(4, 100);  // clamped to the end
  ASSERT_EQ(buf.GetSize(), 5);
  const int expected[] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buf.Get()[i], expected[i]);
  // Removes two elements from index 1 and leaves 0,3,4; the next call lies past the end and
  // changes nothing.
  buf.Delete(1, 2);
  buf.Delete(10);
  ASSERT_EQ(buf.GetSize(), 3);
  EXPECT_EQ(buf.Get()[1], 3);

  WDL_TypedBuf<int> copy(buf);
  // Writing to the copy must leave the source alone, which shows that the two do not share
  // storage.
  copy.Get()[0] = 42;
  EXPECT_EQ(buf.Get()[0], 0);
  EXPECT_EQ(copy.GetSize(), 3);
}

TEST(WdlHeapBufTest, GrowOnlyResizeKeepsTheAllocation) {
  WDL_HeapBuf buf;
  void* large = buf.Resize(10000);
  // With false the buffer shrinks its size but not its block, so growing back to 10000 returns the
  // same pointer.
  buf.Resize(10, false);
  EXPECT_EQ(buf.GetSize(), 10);
  EXPECT_EQ(buf.Resize(10000, false), large);
}

// The inserts give the order b, a, c, and each destructor call adds one to deaths, which shows
// when the list really deletes its objects.
TEST(WdlPtrListTest, OrderFindDeleteAndEmpty) {
  struct Counted {
    explicit Counted(int* deaths) : mDeaths(deaths) {}
    ~Counted() { ++*mDeaths; }
    int* mDeaths;
  };
  int deaths = 0;
  WDL_PtrList<Counted> list;
  Counted* a = list.Add(new Counted(&deaths));
  Counted* b = list.Insert(0, new Counted(&deaths));
  Counted* c = list.Add(new Counted(&deaths));
  EXPECT_EQ(list.Get(0), b);
  EXPECT_EQ(list.Find(a), 1);
  EXPECT_EQ(list.Get(3), nullptr);
  // True asks for the object to be deleted as well as its entry: c dies here, and Empty(true)
  // takes the other two.
  list.Delete(list.Find(c), true);
  EXPECT_EQ(deaths, 1);
  list.Empty(true);
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(WdlStringTest, SetAppendFormatAndTruncate) {
  WDL_String s;
  EXPECT_STREQ(s.Get(), "");
  s.Set("hello world", 5);
  EXPECT_STREQ(s.Get(), "hello");
  s.Append(", you");
  s.AppendFormatted(16, " %d%s", 42, "!");
  EXPECT_STREQ(s.Get(), "hello, you 42!");
  // The limit counts characters without the terminator, so three of the six remain.
  s.SetFormatted(3, "%s", "abcdef");
  EXPECT_STREQ(s.Get(), "abc");
  s.SetLength(1);
  EXPECT_STREQ(s.Get(), "a");
  s.Set(nullptr);
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(WdlStringTest, ALimitedCopyReadsNoFurtherThanItsLimit) {
  // Not terminated: a read past the two characters would be caught by AddressSanitizer.
  const char pair[2] = {'o', 'k'};
  WDL_String s("<");
  s.Append(pair, 2);
  // The limit also cuts a source that is longer: one of the two characters is added, giving
  // "<oko".
  s.Append(pair, 1);
  EXPECT_STREQ(s.Get(), "<oko");
  s.Set(pair, 2);
  EXPECT_STREQ(s.Get(), "ok");
}

TEST(WdlMutexTest, IsRecursiveAndExcludesOtherThreads) {
  WDL_Mutex mutex;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      WDL_MutexLock outer(&mutex);
      WDL_MutexLock inner(&mutex);  // re-entry on the same thread must not deadlock
      // A plain int on purpose: without exclusion, two threads adding 10000 each could lose
      // updates and end below 20000.
      ++counter;
    }
  };
  std::thread other(work);
  work();
  other.join();
  EXPECT_EQ(counter, 20000);
}

TEST(WdlMutexTest, AThreadThatFindsItHeldWaitsUntilTheHolderLeavesEveryLevel) {
  WDL_Mutex mutex;
  std::atomic<bool> entered{false};
  mutex.Enter();
  // Entered twice, so one Leave must not let the waiter in.
  mutex.Enter();
  std::thread waiter([&] {
    WDL_MutexLock lock(&mutex);
    entered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The pause gives the waiter time to enter wrongly. A thread that starts late cannot make this
  // check fail, as the lock is still held.
  EXPECT_FALSE(entered);
  mutex.Leave();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered) << "left once of twice, the lock is still held";
  mutex.Leave();
  waiter.join();
  EXPECT_TRUE(entered);
}

TEST(WdlMutexTest, ManyThreadsQueuedOnItAllGetIn) {
  WDL_Mutex mutex;
  int counter = 0;
  std::vector<std::thread> threads;
  // Held while the threads start, so that they pile up on the lock instead of running one after
  // another.
  mutex.Enter();
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        WDL_MutexLock lock(&mutex);
        ++counter;
      }
    });
  }
  // Every thread finds it held and sleeps; one leave must wake them in turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  mutex.Leave();
  for (std::thread& thread : threads) thread.join();
  // Eight threads with 2000 rounds each make 16000.
  EXPECT_EQ(counter, 16000);
}
