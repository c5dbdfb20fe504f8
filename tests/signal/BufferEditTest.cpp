/*
 * Checks the BufferEdit functions by building small buffers from literal values, running one edit
 * and comparing the whole result, so that a wrong size fails as surely as a wrong value. Edits
 * that take only a buffer and an int go through a shared table runner; the others have their own
 * loops or direct calls. Much of the coverage is of the edges: empty buffers, zero and negative
 * counts, indexes outside the buffer, and sizes that overflow an int or cannot be allocated.
 * Values are compared exactly, which works because the expected numbers, such as 0.25 and 0.5, are
 * exact in binary. Some tests reuse one buffer over several calls, and there the order of the
 * calls matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "signal/BufferEdit.h"
#include "tests/signal/BufferTestHelpers.h"

namespace {

using Values = std::vector<double>;

// a0..a4 of the cyclic cases.
const Values kFive = {10, 11, 12, 13, 14};

// One row of a table: the edit is applied to a buffer holding the input and must turn it into the
// expected values. The name appears only in the failure message.
struct EditCase {
  std::string name;
  // The exact pointer type also selects the double overload of functions that exist for other
  // element types or argument lists.
  void (*edit)(WDL_TypedBuf<double>*, int);
  Values input;
  int arg;
  Values expected;
};

// Each case gets a fresh buffer, so a row cannot depend on the one before it and rows can be
// reordered or added freely.
void RunEditCases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf(c.input);
    c.edit(&buf, c.arg);
    EXPECT_EQ(ToVector(buf), c.expected) << c.name;
  }
}

TEST(BufferEditTest, FillsSetEveryValueAndKeepTheSize) {
  WDL_TypedBuf<double> d = MakeBuf<double>({1, 2, 3});
  BufferEdit::FillAllZero(&d);
  EXPECT_EQ(ToVector(d), (Values{0, 0, 0}));
  BufferEdit::FillAllValue(&d, 2.5);
  EXPECT_EQ(ToVector(d), (Values{2.5, 2.5, 2.5}));

  WDL_TypedBuf<int> ints = MakeBuf<int>({4, 5});
  BufferEdit::FillAllZero(&ints);
  EXPECT_EQ(ToVector(ints), (std::vector<int>{0, 0}));

  WDL_TypedBuf<FftComplex> comp = MakeBuf<FftComplex>({{1, 2}});
  BufferEdit::FillAllZero(&comp);
  EXPECT_EQ(comp.Get()[0].re, 0.0);
  EXPECT_EQ(comp.Get()[0].im, 0.0);

  double raw[3] = {7, 8, 9};
  // The raw overload knows no size but the count it is given; the 9 after the first two values
  // shows that it stops there.
  BufferEdit::FillAllZero(raw, 2);
  EXPECT_EQ(Values(raw, raw + 3), (Values{0, 0, 9}));
}

TEST(BufferEditTest, FillsOfAnEmptyBufferLeaveItEmpty) {
  WDL_TypedBuf<double> buf;
  BufferEdit::FillAllZero(&buf);
  BufferEdit::FillAllValue(&buf, 1.0);
  BufferEdit::FillRandom(&buf);
  EXPECT_EQ(buf.GetSize(), 0);
}

TEST(BufferEditTest, RandomValuesLieInTheUnitRangeTimesCoeff) {
  WDL_TypedBuf<double> buf;
  buf.Resize(200);
  BufferEdit::FillRandom(&buf);
  // Both start at the opposite end of the range, so the first value drawn replaces them. They end
  // up equal if all 200 values are the same, which the check after the loop rejects.
  double lo = 1.0, hi = 0.0;
  for (double v : ToVector(buf)) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, hi);

  // A negative coefficient turns the range around, from 0..1 to -3..0. The buffer shrinks from 200
  // values to 50 here, and the old values, all at or above 0, must not remain.
  BufferEdit::ResizeFillRandom(&buf, 50, -3.0);
  // Stops the test on a wrong size, since the loop below would pass on an empty buffer without
  // checking anything.
  ASSERT_EQ(buf.GetSize(), 50);
  for (double v : ToVector(buf)) {
    EXPECT_LE(v, 0.0);
    EXPECT_GE(v, -3.0);
  }
}

TEST(BufferEditTest, ResizesWithFillRules) {
  // Values that still fit are kept and only new places get zeros. A negative size, or one that
  // cannot be allocated, leaves the buffer empty and not at its old size.
  RunEditCases({
      {"zeros grow", BufferEdit::ResizeFillZeros, {1, 2}, 4, {1, 2, 0, 0}},
      {"zeros shrink", BufferEdit::ResizeFillZeros, {1, 2}, 1, {1}},
      {"zeros to 0", BufferEdit::ResizeFillZeros, {1, 2}, 0, {}},
      {"zeros negative", BufferEdit::ResizeFillZeros, {1, 2}, -3, {}},
      {"zeros unallocatable", BufferEdit::ResizeFillZeros, {1, 2}, kUnallocatableDoubles, {}},
  });
  WDL_TypedBuf<double> buf = MakeBuf<double>({1});
  BufferEdit::ResizeFillValue(&buf, 3, 7.0);
  EXPECT_EQ(ToVector(buf), (Values{1, 7, 7}));
  // Unlike ResizeFillValue, which kept the 1 and wrote 7 only to the new places, this overwrites
  // the kept values too.
  BufferEdit::ResizeAndFill(&buf, 2, 5.0);
  EXPECT_EQ(ToVector(buf), (Values{5, 5}));
  BufferEdit::ResizeAndFill(&buf, kUnallocatableDoubles, 5.0);
  EXPECT_EQ(buf.GetSize(), 0);

  WDL_TypedBuf<FftComplex> comp = MakeBuf<FftComplex>({{1, 2}});
  BufferEdit::ResizeFillZeros(&comp, 2);
  ASSERT_EQ(comp.GetSize(), 2);
  // The old element must survive the growth with both its parts, and the new one must be zero in
  // both.
  EXPECT_EQ(comp.Get()[0].im, 2.0);
  EXPECT_EQ(comp.Get()[1].re, 0.0);
  EXPECT_EQ(comp.Get()[1].im, 0.0);
}

TEST(BufferEditTest, AppendsAndZeroPadding) {
  // A negative count makes AddZeros drop values from the right, 5 - 2 = 3 left, and stops at empty
  // when more are asked for than exist. The padding functions ignore a negative count instead.
  // Padding one value by INT_MAX would need a size past the int range, and the buffer ends up
  // empty.
  RunEditCases({
      {"add zeros", BufferEdit::AddZeros, {1, 2}, 2, {1, 2, 0, 0}},
      {"add negative drops", BufferEdit::AddZeros, {1, 2, 3, 4, 5}, -2, {1, 2, 3}},
      {"add negative drops all", BufferEdit::AddZeros, {1, 2}, -5, {}},
      {"add unallocatable", BufferEdit::AddZeros, {1, 2}, kUnallocatableDoubles, {}},
      {"add2 is add", BufferEdit::AddZeros2, {1, 2, 3, 4, 5}, -2, {1, 2, 3}},
      {"pad right", BufferEdit::PadZerosRight, {1}, 2, {1, 0, 0}},
      {"pad right 0", BufferEdit::PadZerosRight, {1}, 0, {1}},
      {"pad right negative", BufferEdit::PadZerosRight, {1}, -1, {1}},
      {"pad left", BufferEdit::PadZerosLeft, {1, 2}, 2, {0, 0, 1, 2}},
      {"pad left empty", BufferEdit::PadZerosLeft, {}, 1, {0}},
      {"pad left 0", BufferEdit::PadZerosLeft, {1}, 0, {1}},
      {"pad left negative", BufferEdit::PadZerosLeft, {1}, -2, {1}},
      {"pad left overflow", BufferEdit::PadZerosLeft, {1}, INT_MAX, {}},
  });
}

TEST(BufferEditTest, AppendValuesCopiesIntoEmptyAndAppendsOtherwise) {
  WDL_TypedBuf<double> buf;
  BufferEdit::AppendValues(&buf, MakeBuf<double>({1, 2}));
  EXPECT_EQ(ToVector(buf), (Values{1, 2}));
  BufferEdit::AppendValues(&buf, MakeBuf<double>({3}));
  EXPECT_EQ(ToVector(buf), (Values{1, 2, 3}));
  BufferEdit::AppendValues(&buf, WDL_TypedBuf<double>());
  EXPECT_EQ(ToVector(buf), (Values{1, 2, 3}));
  // Source and destination are the same buffer, so growing it must neither lose the values being
  // appended nor append more than the original three.
  BufferEdit::AppendValues(&buf, buf);
  EXPECT_EQ(ToVector(buf), (Values{1, 2, 3, 1, 2, 3}));
}

TEST(BufferEditTest, InsertZerosAtValidIndexesOnly) {
  struct Case {
    int index;
    int count;
    Values expected;
  };
  // Valid indexes run from 0 to the size itself: index 2 of a two-value buffer appends. Any other
  // index, or a count of zero or less, changes nothing.
  const Case cases[] = {
      {0, 2, {0, 0, 1, 2}}, {1, 1, {1, 0, 2}}, {2, 1, {1, 2, 0}},
      {3, 1, {1, 2}},  // beyond the end: unchanged
      {-1, 1, {1, 2}},      {1, -1, {1, 2}},   {1, 0, {1, 2}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf<double>({1, 2});
    BufferEdit::InsertZeros(&buf, c.index, c.count);
    EXPECT_EQ(ToVector(buf), c.expected) << c.index << "," << c.count;
  }
}

TEST(BufferEditTest, InsertValuesAtValidIndexesOnly) {
  struct Case {
    int index;
    int count;
    Values expected;
  };
  // The indexes follow the same rule as for InsertZeros. With INT_MAX the new size would be 2 +
  // INT_MAX, beyond an int; here the old values stay, whereas a failed AddZeros or PadZerosLeft
  // empties the buffer.
  const Case cases[] = {
      {2, 2, {1, 2, 9, 9}},                                                 // index n appends
      {0, 1, {9, 1, 2}},    {1, 3, {1, 9, 9, 9, 2}}, {3, 1, {1, 2}},        // n + 1: unchanged
      {-1, 1, {1, 2}},      {1, 0, {1, 2}},          {1, INT_MAX, {1, 2}},  // cannot grow: nothing added
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf<double>({1, 2});
    BufferEdit::InsertValues(&buf, c.index, c.count, 9.0);
    EXPECT_EQ(ToVector(buf), c.expected) << c.index << "," << c.count;
  }
}

TEST(BufferEditTest, RemovalAtEitherEnd) {
  // Asking for more than the buffer holds empties it, and a count of zero or less removes nothing.
  // This differs from AddZeros, where the sign chooses between adding and dropping.
  RunEditCases({
      {"left 2", BufferEdit::ConsumeLeft, {1, 2, 3, 4, 5}, 2, {3, 4, 5}},
      {"left all", BufferEdit::ConsumeLeft, {1, 2}, 2, {}},
      {"left more", BufferEdit::ConsumeLeft, {1, 2}, 9, {}},
      {"left 0", BufferEdit::ConsumeLeft, {1, 2}, 0, {1, 2}},
      {"left negative", BufferEdit::ConsumeLeft, {1, 2}, -1, {1, 2}},
      {"right 2", BufferEdit::ConsumeRight, {1, 2, 3, 4, 5}, 2, {1, 2, 3}},
      {"right more", BufferEdit::ConsumeRight, {1, 2}, 7, {}},
      {"right negative", BufferEdit::ConsumeRight, {1, 2}, -1, {1, 2}},
  });
  ChannelBufferList list = {MakeBuf<double>({1}), MakeBuf<double>({2}), MakeBuf<double>({3})};
  // The list overload removes the whole first buffer, not values inside the buffers, and does
  // nothing on an empty list.
  BufferEdit::ConsumeLeft(&list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(ToVector(list[0]), (Values{2}));
  EXPECT_EQ(ToVector(list[1]), (Values{3}));
  ChannelBufferList empty;
  BufferEdit::ConsumeLeft(&empty);
  EXPECT_TRUE(empty.empty());
}

TEST(BufferEditTest, TakeHalfKeepsTheFirstHalfRoundedDown) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({1, 2, 3, 4, 5});
  BufferEdit::TakeHalf(&buf);
  EXPECT_EQ(ToVector(buf), (Values{1, 2}));
  WDL_TypedBuf<double> empty;
  BufferEdit::TakeHalf(&empty);
  EXPECT_EQ(empty.GetSize(), 0);

  WDL_TypedBuf<FftComplex> comp = MakeBuf<FftComplex>({{1, 1}, {2, 2}, {3, 3}});
  // The result starts longer than needed and full of 9s, so the call has to shrink it to 3 / 2 = 1
  // element as well as write to it.
  WDL_TypedBuf<FftComplex> res = MakeBuf<FftComplex>({{9, 9}, {9, 9}, {9, 9}});
  BufferEdit::TakeHalf(&res, comp);
  ASSERT_EQ(res.GetSize(), 1);
  EXPECT_EQ(res.Get()[0].re, 1.0);
  BufferEdit::TakeHalf(&comp);
  ASSERT_EQ(comp.GetSize(), 1);
  EXPECT_EQ(comp.Get()[0].im, 1.0);
}

TEST(BufferEditTest, CyclicCuts) {
  struct Case {
    std::string name;
    void (*cut)(WDL_TypedBuf<double>*, int, int);
    int at;
    int count;
    Values expected;
  };
  // CutCyclic keeps size - count values, reading on from the start index and wrapping: start 3,
  // count 2 gives 13, 14, 10. Starts 8 and -2 are both 3 modulo 5. CutCyclic2 instead drops the
  // count values that end at the position: position 0, count 4 drops 10, 14, 13 and 12. Positions
  // 2 and 7 drop the same 11 and 12 but differ in order: 2 leaves buffer order, 7 begins with the
  // value after the cut.
  const std::vector<Case> cases = {
      {"cut start 3", BufferEdit::CutCyclic, 3, 2, {13, 14, 10}},
      {"cut start 8 wraps", BufferEdit::CutCyclic, 8, 2, {13, 14, 10}},
      {"cut start -2 wraps", BufferEdit::CutCyclic, -2, 2, {13, 14, 10}},
      {"cut all", BufferEdit::CutCyclic, 0, 5, {}},
      {"cut negative count", BufferEdit::CutCyclic, 1, -1, kFive},
      {"cut2 pos 2", BufferEdit::CutCyclic2, 2, 2, {10, 13, 14}},
      {"cut2 pos 7", BufferEdit::CutCyclic2, 7, 2, {13, 14, 10}},
      {"cut2 pos -3", BufferEdit::CutCyclic2, -3, 2, {10, 13, 14}},
      {"cut2 pos 0 count 4", BufferEdit::CutCyclic2, 0, 4, {11}},
      {"cut2 all", BufferEdit::CutCyclic2, 0, 5, {}},
      {"cut2 negative count", BufferEdit::CutCyclic2, 1, -1, kFive},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf(kFive);
    c.cut(&buf, c.at, c.count);
    EXPECT_EQ(ToVector(buf), c.expected) << c.name;
  }
}

TEST(BufferEditTest, RotateCyclicMovesValuesByTheShiftModuloTheSize) {
  // A positive shift moves values to the right, the last one wrapping to the front. INT_MIN is the
  // hard case: its negation does not fit in an int, so the shift has to be reduced without
  // negating it first.
  RunEditCases({
      {"by 1", BufferEdit::RotateCyclic, {10, 11, 12}, 1, {12, 10, 11}},
      {"by -1", BufferEdit::RotateCyclic, {10, 11, 12}, -1, {11, 12, 10}},
      {"by 4", BufferEdit::RotateCyclic, {10, 11, 12}, 4, {12, 10, 11}},
      {"by INT_MIN (1 mod 3)", BufferEdit::RotateCyclic, {10, 11, 12}, INT_MIN, {12, 10, 11}},
      {"empty", BufferEdit::RotateCyclic, {}, 3, {}},
  });
}

TEST(BufferEditTest, Copies) {
  WDL_TypedBuf<double> dst = MakeBuf<double>({0, 0, 0});
  // CopyBuf never resizes the destination: a shorter source leaves the tail as it was, and a
  // longer one is cut off.
  BufferEdit::CopyBuf(&dst, MakeBuf<double>({1, 2}));
  EXPECT_EQ(ToVector(dst), (Values{1, 2, 0}));
  BufferEdit::CopyBuf(&dst, MakeBuf<double>({5, 6, 7, 8}));
  EXPECT_EQ(ToVector(dst), (Values{5, 6, 7}));
  BufferEdit::CopyBuf(&dst, WDL_TypedBuf<double>());
  EXPECT_EQ(ToVector(dst), (Values{5, 6, 7}));

  double raw[3] = {0, 0, 9};
  // With a raw destination the source size alone sets how much is written, so the caller's array
  // must hold at least that many values.
  BufferEdit::CopyBuf(raw, MakeBuf<double>({1, 2}));
  EXPECT_EQ(Values(raw, raw + 3), (Values{1, 2, 9}));

  const double src[] = {3, 4};
  // SetBuf, in contrast to CopyBuf, gives the destination the size of the source, here 3 down to
  // 2. A negative count empties it.
  BufferEdit::SetBuf(&dst, src, 2);
  EXPECT_EQ(ToVector(dst), (Values{3, 4}));
  BufferEdit::SetBuf(&dst, src, -1);
  EXPECT_EQ(dst.GetSize(), 0);
  dst = MakeBuf<double>({1});
  BufferEdit::SetBuf(&dst, nullptr, kUnallocatableDoubles);  // fails before reading
  EXPECT_EQ(dst.GetSize(), 0);
}

TEST(BufferEditTest, ReplaceValuesWritesOnlyInsideTheBuffer) {
  struct Case {
    int start;
    Values expected;
  };
  // Each value goes to start + its own index, and those landing outside are skipped. From -1 the 7
  // falls before the buffer and the 8 lands at index 0; from 2 only the 7 fits.
  const Case cases[] = {
      {0, {7, 8, 3}}, {1, {1, 7, 8}}, {2, {1, 2, 7}}, {3, {1, 2, 3}}, {-1, {8, 2, 3}}, {-5, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> buf = MakeBuf<double>({1, 2, 3});
    BufferEdit::ReplaceValues(&buf, c.start, MakeBuf<double>({7, 8}));
    EXPECT_EQ(ToVector(buf), c.expected) << c.start;
  }
}

TEST(BufferEditTest, ReverseAndMirror) {
  WDL_TypedBuf<double> d = MakeBuf<double>({1, 2, 3});
  BufferEdit::Reverse(&d);
  EXPECT_EQ(ToVector(d), (Values{3, 2, 1}));
  WDL_TypedBuf<int> i = MakeBuf<int>({1, 2});
  BufferEdit::Reverse(&i);
  EXPECT_EQ(ToVector(i), (std::vector<int>{2, 1}));
  WDL_TypedBuf<double> empty;
  BufferEdit::Reverse(&empty);
  EXPECT_EQ(empty.GetSize(), 0);

  WDL_TypedBuf<double> mirror = MakeBuf<double>({9});
  // The result is twice the source's size, with the last value doubled in the middle. What it held
  // before, the 9, is discarded.
  BufferEdit::MakeMirror(&mirror, MakeBuf<double>({1, 2, 3}));
  EXPECT_EQ(ToVector(mirror), (Values{1, 2, 3, 3, 2, 1}));
  BufferEdit::MakeMirror(&mirror, WDL_TypedBuf<double>());
  EXPECT_EQ(mirror.GetSize(), 0);
}

TEST(BufferEditTest, PermuteScattersOrGathersAndStopsAtFirstBadId) {
  struct Case {
    std::vector<int> ids;
    bool forward;
    Values expected;
  };
  // Forward sends value k to place ids[k]: ids 2, 0, 1 put 10 at place 2, 11 at 0 and 12 at 1.
  // Otherwise place k takes the value at ids[k]. A bad id ends the work but keeps what was done:
  // with ids 1, 5, 0 the 10 reaches place 1, then 5 stops it and places 0 and 2 keep their
  // original values.
  const Case cases[] = {
      {{2, 0, 1}, true, {11, 12, 10}},   {{2, 0, 1}, false, {12, 10, 11}}, {{1, 5, 0}, true, {10, 10, 12}},
      {{1, -1, 0}, false, {11, 11, 12}}, {{0, 1}, true, {10, 11, 12}},  // another count: unchanged
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> values = MakeBuf<double>({10, 11, 12});
    BufferEdit::Permute(&values, MakeBuf<int>(c.ids), c.forward);
    EXPECT_EQ(ToVector(values), c.expected);

    // Each inner list begins with the matching value of the buffer above, so one expected row
    // serves both overloads.
    std::vector<std::vector<int>> lists = {{10}, {11, 1}, {12, 2, 2}};
    BufferEdit::Permute(&lists, MakeBuf<int>(c.ids), c.forward);
    ASSERT_EQ(lists.size(), 3u);
    for (size_t k = 0; k < 3; k++) EXPECT_EQ(lists[k].front(), c.expected[k]);
  }
}

TEST(BufferEditTest, EdgeValues) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({5, 6, 7});
  BufferEdit::ZeroEdges(&buf);
  EXPECT_EQ(ToVector(buf), (Values{0, 6, 0}));
  WDL_TypedBuf<double> one = MakeBuf<double>({5});
  BufferEdit::ZeroEdges(&one);
  EXPECT_EQ(ToVector(one), (Values{0}));

  WDL_TypedBuf<double> avg = MakeBuf<double>({9, 1, 2, 3});
  // The mean leaves out the first value: (1 + 2 + 3) / 3 = 2, not 15 / 4. It replaces both the
  // first and the last value.
  BufferEdit::SetEdgesToAvg(&avg);
  EXPECT_EQ(ToVector(avg), (Values{2, 1, 2, 2}));
  WDL_TypedBuf<double> single = MakeBuf<double>({4});
  BufferEdit::SetEdgesToAvg(&single);  // no mean without a second value
  EXPECT_EQ(ToVector(single), (Values{4}));
}

TEST(BufferEditTest, StereoToMonoFromRawChannels) {
  const double l[] = {1, 3};
  const double r[] = {3, 5};
  WDL_TypedBuf<double> mono = MakeBuf<double>({9});
  // With both channels null the result keeps its old contents. With one null, the other is copied
  // at full level, not halved.
  BufferEdit::StereoToMono(&mono, nullptr, nullptr, 2);
  EXPECT_EQ(ToVector(mono), (Values{9}));
  BufferEdit::StereoToMono(&mono, l, r, 2);
  EXPECT_EQ(ToVector(mono), (Values{2, 4}));
  BufferEdit::StereoToMono(&mono, nullptr, r, 2);
  EXPECT_EQ(ToVector(mono), (Values{3, 5}));
  BufferEdit::StereoToMono(&mono, l, nullptr, 1);
  EXPECT_EQ(ToVector(mono), (Values{1}));
}

TEST(BufferEditTest, StereoToMonoFromBuffers) {
  struct Case {
    Values in0;
    Values in1;
    Values expected;
  };
  // The first channel sets the size of the result, so the two are not interchangeable: an empty
  // first channel gives an empty result even when the second has values. Only when both are empty
  // is the old result kept.
  const Case cases[] = {
      {{1, 3}, {3, 5}, {2, 4}},    {{}, {3, 5}, {}}, {{1, 3}, {}, {1, 3}}, {{}, {}, {9}},  // untouched
      {{1, 3, 5}, {3}, {2, 3, 5}},  // past a shorter second channel: the first alone
  };
  for (const Case& c : cases) {
    WDL_TypedBuf<double> mono = MakeBuf<double>({9});
    BufferEdit::StereoToMono(&mono, MakeBuf(c.in0), MakeBuf(c.in1));
    EXPECT_EQ(ToVector(mono), c.expected);
  }
}

TEST(BufferEditTest, StereoToMonoFromListsAndDualMono) {
  WDL_TypedBuf<double> mono = MakeBuf<double>({9});
  BufferEdit::StereoToMono(&mono, ChannelBufferList{});
  EXPECT_EQ(ToVector(mono), (Values{9}));
  BufferEdit::StereoToMono(&mono, ChannelBufferList{MakeBuf<double>({4, 6})});
  EXPECT_EQ(ToVector(mono), (Values{4, 6}));
  BufferEdit::StereoToMono(&mono, ChannelBufferList{MakeBuf<double>({0, 2}), MakeBuf<double>({2, 2})});
  EXPECT_EQ(ToVector(mono), (Values{1, 2}));
  // Three channels are not mixed, and the result still holds the mean from the call before.
  BufferEdit::StereoToMono(&mono, ChannelBufferList(3, MakeBuf<double>({5})));
  EXPECT_EQ(ToVector(mono), (Values{1, 2}));

  ChannelBufferList one = {MakeBuf<double>({1, 2})};
  // A single channel is duplicated, two are both overwritten with their mean, (0 + 2) / 2 = 1 and
  // (4 + 2) / 2 = 3, and a list of three is left alone.
  BufferEdit::MakeDualMono(&one);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(ToVector(one[1]), (Values{1, 2}));

  ChannelBufferList two = {MakeBuf<double>({0, 4}), MakeBuf<double>({2, 2})};
  BufferEdit::MakeDualMono(&two);
  EXPECT_EQ(ToVector(two[0]), (Values{1, 3}));
  EXPECT_EQ(ToVector(two[1]), (Values{1, 3}));

  ChannelBufferList three = {MakeBuf<double>({1}), MakeBuf<double>({2}), MakeBuf<double>({3})};
  BufferEdit::MakeDualMono(&three);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(ToVector(three[2]), (Values{3}));
}

TEST(BufferEditTest, RepeatSamples) {
  // A factor of zero or less gives an empty buffer, as does 2 * INT_MAX, whose product does not
  // fit in an int.
  RunEditCases({
      {"by 3", BufferEdit::RepeatSamples, {1, 2}, 3, {1, 1, 1, 2, 2, 2}},
      {"by 1", BufferEdit::RepeatSamples, {1, 2}, 1, {1, 2}},
      {"by 0", BufferEdit::RepeatSamples, {1, 2}, 0, {}},
      {"by -2", BufferEdit::RepeatSamples, {1, 2}, -2, {}},
      {"unallocatable", BufferEdit::RepeatSamples, {1, 2}, INT_MAX, {}},
  });
}

TEST(BufferEditTest, ResizeLinearInterpolatesWithoutReachingTheLastInput) {
  // The step is (input size - 1) / new size, so four values from two are read at 0, 0.25, 0.5 and
  // 0.75, and two from five at 0 and 2. A single value leaves no pair to interpolate and gives
  // zeros. ResizeLinear2 differs in setting the last value to the last input, and in ignoring a
  // new size of zero or less where ResizeLinear empties the buffer.
  RunEditCases({
      {"linear", BufferEdit::ResizeLinear, {0, 1}, 4, {0, 0.25, 0.5, 0.75}},
      {"linear one value", BufferEdit::ResizeLinear, {5}, 3, {0, 0, 0}},
      {"linear to 0", BufferEdit::ResizeLinear, {1, 2}, 0, {}},
      {"linear shrink", BufferEdit::ResizeLinear, {0, 2, 4, 6, 8}, 2, {0, 4}},
      {"linear2", BufferEdit::ResizeLinear2, {0, 1}, 4, {0, 0.25, 0.5, 1}},
      {"linear2 one value", BufferEdit::ResizeLinear2, {5}, 3, {0, 0, 5}},
      {"linear2 empty", BufferEdit::ResizeLinear2, {}, 3, {}},
      {"linear2 to 0", BufferEdit::ResizeLinear2, {1, 2}, 0, {1, 2}},
      {"linear2 negative", BufferEdit::ResizeLinear2, {1, 2}, -1, {1, 2}},
  });
}

TEST(BufferEditTest, ResizeLinearIntoResultKeepsValuesItCannotCompute) {
  WDL_TypedBuf<double> result = MakeBuf<double>({7, 7, 7});
  // One input value gives nothing to interpolate, so the result is only resized: the old 7s stay
  // and the added place is zero. The in-place form gives all zeros for such input.
  BufferEdit::ResizeLinear(&result, MakeBuf<double>({5}), 4);
  EXPECT_EQ(ToVector(result), (Values{7, 7, 7, 0}));
  BufferEdit::ResizeLinear(&result, MakeBuf<double>({0, 1}), 2);
  EXPECT_EQ(ToVector(result), (Values{0, 0.5}));
  BufferEdit::ResizeLinear(&result, MakeBuf<double>({0, 1}), -1);
  EXPECT_EQ(result.GetSize(), 0);
}

TEST(BufferEditTest, ResizeOrEmptyEmptiesWhatCannotTakeTheSize) {
  WDL_TypedBuf<double> buf = MakeBuf<double>({1, 2});
  EXPECT_TRUE(BufferEdit::ResizeOrEmpty(&buf, 3));
  EXPECT_EQ(buf.GetSize(), 3);
  // The size parameter has to be wider than an int for this to be tested at all, and the cast
  // comes before the addition because INT_MAX + 1 would overflow as an int.
  EXPECT_FALSE(BufferEdit::ResizeOrEmpty(&buf, static_cast<long long>(INT_MAX) + 1));
  EXPECT_EQ(buf.GetSize(), 0);
  buf = MakeBuf<double>({1});
  // This size does fit in an int, so here it is the allocation that fails. The outcome is the
  // same: false, and an empty buffer.
  EXPECT_FALSE(BufferEdit::ResizeOrEmpty(&buf, kUnallocatableDoubles));
  EXPECT_EQ(buf.GetSize(), 0);
}

}  // namespace
