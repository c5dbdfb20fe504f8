/*
 * Checks the text dumps of DebugDump by writing through its static functions and reading the files
 * back from a temporary folder. The debug folder is state shared by all those functions: names are
 * resolved against it, so each test depends on the fixture having set it first. Expected strings
 * spell out the format, with a space after every value, including the last. The phase tests also
 * compare the unwrapping with a plain loop that adds one turn at a time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "signal/DebugDump.h"
#include "tests/signal/BufferTestHelpers.h"
#include "tests/signal/TempDebugFolder.h"

namespace {

// Points the debug folder at a fresh temporary folder for each test.
class DebugDumpTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so nothing is dumped when the temporary
  // folder could not be made.
  void SetUp() override { ASSERT_FALSE(mFolder.Path().empty()); }

  TempDebugFolder mFolder{"debugdump"};
};

TEST_F(DebugDumpTest, DefaultFolderIsAbsoluteWithoutTrailingSlashAndNullRestoresIt) {
  // Null drops the folder set by the fixture, so this test sees the default; it only inspects
  // paths and writes no file.
  DebugDump::SetDebugFolder(nullptr);
  const std::string folder = DebugDump::GetDebugFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_NE(folder.back(), '/');
  DebugDump::SetDebugFolder("/elsewhere");
  EXPECT_STREQ(DebugDump::GetDebugFolder(), "/elsewhere");
}

TEST_F(DebugDumpTest, AppendLineAddsTextAndLineFeedToNewOrExistingFile) {
  DebugDump::AppendLine("lines.txt", "first");
  DebugDump::AppendLine("lines.txt", "second 2");
  EXPECT_EQ(mFolder.Read("lines.txt"), "first\nsecond 2\n");
}

TEST_F(DebugDumpTest, DumpDataFormsWriteEachValueWithASpace) {
  const double raw[] = {1.0, -2.5, 1e-20};
  DebugDump::DumpData("raw.txt", raw, 3);
  DebugDump::DumpData("buf.txt", MakeBuf({0.5, 3.0}));
  DebugDump::DumpData("list.txt", std::vector<double>{7.0, 0.125});
  EXPECT_EQ(mFolder.Read("raw.txt"), "1 -2.5 1e-20 ");
  EXPECT_EQ(mFolder.Read("buf.txt"), "0.5 3 ");
  EXPECT_EQ(mFolder.Read("list.txt"), "7 0.125 ");
}

TEST_F(DebugDumpTest, DumpDataTruncatesAnExistingFile) {
  mFolder.Write("old.txt", "previous content");
  // A null pointer is fine with a count of 0 because no value is read. The file is still opened,
  // which is what empties it; the negative count below likewise yields no values.
  DebugDump::DumpData("old.txt", nullptr, 0);
  EXPECT_TRUE(mFolder.Exists("old.txt"));
  EXPECT_EQ(mFolder.Read("old.txt"), "");
  const double one = 4.0;
  DebugDump::DumpData("neg.txt", &one, -3);
  EXPECT_EQ(mFolder.Read("neg.txt"), "");
}

TEST_F(DebugDumpTest, IntegerDumpsWriteSignedDecimals) {
  const int ints[] = {3, -4};
  // The two ends of the 16-bit range show that shorts keep their sign and are not printed as
  // unsigned numbers.
  const short shorts[] = {-32768, 32767};
  WDL_TypedBuf<int> intBuf;
  intBuf.Resize(1);
  intBuf.Get()[0] = 12;
  DebugDump::DumpDataInt("ints.txt", ints, 2);
  DebugDump::DumpDataInt("intbuf.txt", intBuf);
  DebugDump::DumpDataShort("shorts.txt", shorts, 2);
  EXPECT_EQ(mFolder.Read("ints.txt"), "3 -4 ");
  EXPECT_EQ(mFolder.Read("intbuf.txt"), "12 ");
  EXPECT_EQ(mFolder.Read("shorts.txt"), "-32768 32767 ");
}

TEST_F(DebugDumpTest, ValueAndAppendFormsTruncateOrAppend) {
  mFolder.Write("value.txt", "x y z");
  DebugDump::DumpValue("value.txt", 2.5);
  EXPECT_EQ(mFolder.Read("value.txt"), "2.5 ");

  DebugDump::AppendValue("append.txt", 1.5);
  DebugDump::AppendData("append.txt", MakeBuf({2.0, 3.0}));
  const double raw[] = {4.0};
  // The value, buffer and pointer forms append to one file in turn, so they must share the same
  // format for the values to stay separable.
  DebugDump::AppendData("append.txt", raw, 1);
  EXPECT_EQ(mFolder.Read("append.txt"), "1.5 2 3 4 ");

  DebugDump::AppendValueInt("int.txt", 7);
  DebugDump::AppendValueInt("int.txt", 7);
  EXPECT_EQ(mFolder.Read("int.txt"), "7 7 ");
}

TEST_F(DebugDumpTest, DumpData2DWritesOneLinePerRow) {
  // Values are read row by row: with width 2 and height 2, the first line takes 1 and 2. A zero
  // width still ends each row, giving three bare line feeds, while a zero height gives no rows and
  // an empty file.
  const double data[] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    int width;
    int height;
    const char* expected;
  };
  const Case cases[] = {
      {"rows.txt", 2, 2, "1 2 \n3 4 \n"},
      {"zerowidth.txt", 0, 3, "\n\n\n"},
      {"zeroheight.txt", 2, 0, ""},
      {"oneline.txt", 4, 1, "1 2 3 4 \n"},
  };
  for (const Case& c : cases) {
    DebugDump::DumpData2D(c.name, data, c.width, c.height);
    EXPECT_EQ(mFolder.Read(c.name), c.expected) << c.name;
  }
}

TEST_F(DebugDumpTest, ComplexDumpsWriteTwoFiles) {
  // The first value has magnitude sqrt(9 + 16) = 5 and phase atan2(4, 3) = 0.927295; the second
  // lies on the negative imaginary axis, so its phase is minus half of pi.
  const FftComplex data[] = {{3.0, 4.0}, {0.0, -1.0}};
  DebugDump::DumpComplexMagnPhase("magn.txt", "phase.txt", data, 2);
  DebugDump::DumpComplexReIm("re.txt", "im.txt", data, 2);
  EXPECT_EQ(mFolder.Read("magn.txt"), "5 1 ");
  EXPECT_EQ(mFolder.Read("phase.txt"), "0.927295 -1.5708 ");
  EXPECT_EQ(mFolder.Read("re.txt"), "3 0 ");
  EXPECT_EQ(mFolder.Read("im.txt"), "4 -1 ");
}

TEST_F(DebugDumpTest, TwoFileDumpStillWritesTheFileThatCanBeOpened) {
  const FftComplex data[] = {{1.0, 2.0}};
  // The first name points into a folder that does not exist. Its failure must neither create that
  // folder nor stop the imaginary parts from being written.
  DebugDump::DumpComplexReIm("missing/re.txt", "im.txt", data, 1);
  EXPECT_FALSE(mFolder.Exists("missing"));
  EXPECT_EQ(mFolder.Read("im.txt"), "2 ");
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedNeverDecreasesAndMovesByWholeTurns) {
  // Each value is raised by whole turns until it is no longer below the one written before it: -3
  // becomes 3.28319, and 0 is then measured against that and becomes 6.28319. An equal value stays
  // as it is, as the second 1 below shows.
  DebugDump::DumpPhasesUnwrapped("phases.txt", MakeBuf({3.0, -3.0, 0.0}));
  EXPECT_EQ(mFolder.Read("phases.txt"), "3 3.28319 6.28319 ");
  const double raw[] = {1.0, 1.0, 0.5};
  DebugDump::DumpPhasesUnwrapped("raw.txt", raw, 3);
  EXPECT_EQ(mFolder.Read("raw.txt"), "1 1 6.78319 ");
}

// The rule itself: whole turns added one at a time, each sum rounded.
double RaisedByRepeatedTurns(double value, double floor) {
  while (value < floor) value += 6.283185307179586;
  return value;
}

// Formats a value as the dumps do, with six significant digits and a trailing space, so that
// expected and written text can be compared directly.
std::string AsDumped(double value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%g ", value);
  return text;
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedWritesWhatRepeatedAdditionOfTurnsGives) {
  struct Case {
    const char* name;
    double floor;
    double value;
  };
  std::vector<Case> cases = {
      {"a few ulps from three turns below", 36.654251093510126, 17.804695171971364},
      {"long climb through many binades", 0.5, -1e8 + 0.3},
      {"long climb from far below zero to far above", 1e7, -1e7},
      {"long climb far above zero", 3e6, 2.5},
  };
  // Values a few ulps either side of whole turns below floors of every size
  // and sign, where a count of turns made in one step can be off by one.
  for (double floor : {0.5, 3.0, 36.65, 100.1, 1000.3, -50.2, -1000.7, 12345.6, 4.0e5}) {
    for (double turns : {1.0, 2.0, 3.0, 10.0, 1000.0, 123456.0}) {
      double value = floor - turns * 6.283185307179586;
      // Steps three representable values down, so that the seven cases below run from three under
      // the computed value to three above it.
      for (int nudge = 0; nudge < 3; ++nudge) value = std::nextafter(value, -1e300);
      for (int nudge = 0; nudge < 7; ++nudge) {
        cases.push_back({"near whole turns", floor, value});
        value = std::nextafter(value, 1e300);
      }
    }
  }
  for (const Case& c : cases) {
    // The first value has nothing before it and is written unchanged, which makes it the floor for
    // the second. The same file is used for every case, so each dump has to replace the last.
    DebugDump::DumpPhasesUnwrapped("turns.txt", MakeBuf({c.floor, c.value}));
    EXPECT_EQ(mFolder.Read("turns.txt"),
              AsDumped(c.floor) + AsDumped(RaisedByRepeatedTurns(c.value, c.floor)))
        << c.name << ": " << std::hexfloat << c.floor << ", " << c.value;
  }
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedOfEmptyInputCreatesNoFile) {
  // Unlike DumpData with a count of 0, which leaves an empty file, unwrapping nothing does not
  // even create one.
  DebugDump::DumpPhasesUnwrapped("none.txt", WDL_TypedBuf<double>());
  EXPECT_FALSE(mFolder.Exists("none.txt"));
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedEndsForFarOffAndNonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Adding a turn to -1e300 does not change it, so a plain loop would never reach the floor; the
  // same holds for -inf. NaN and the infinities are written as they are and must not become the
  // floor for later values, which is why 0.5 and 2 both end at 1e300.
  const double raw[] = {1e300, -1e300, nan, 0.5, inf, -inf, 2.0};
  DebugDump::DumpPhasesUnwrapped("far.txt", raw, 7);
  std::istringstream in(mFolder.Read("far.txt"));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ASSERT_EQ(words.size(), 7u);
  EXPECT_EQ(words[0], "1e+300");
  EXPECT_EQ(words[1], "1e+300");  // raised to the floor: a turn is below this precision
  EXPECT_EQ(words[2], "nan");
  EXPECT_EQ(words[3], "1e+300");  // unwrapped against the last finite value
  EXPECT_EQ(words[4], "inf");
  EXPECT_EQ(words[5], "-inf");
  EXPECT_EQ(words[6], "1e+300");
}

TEST_F(DebugDumpTest, LoadDataReadsBackUntilTheFirstValueThatIsNotANumber) {
  // Reading stops at "oops", so the 9 behind it is never reached and the last two entries keep
  // their -1.
  mFolder.Write("values.txt", "1.5 -2 3e2 oops 9");
  double data[5] = {-1, -1, -1, -1, -1};
  DebugDump::LoadData("values.txt", data, 5);
  EXPECT_EQ(std::vector<double>(data, data + 5), (std::vector<double>{1.5, -2, 300, -1, -1}));

  DebugDump::DumpData("dumped.txt", MakeBuf({0.25, 8.0}));
  // The buffer has one entry more than the file has values; loading keeps its size and leaves the
  // third entry at 5.
  WDL_TypedBuf<double> buf = MakeBuf({0, 0, 5});
  DebugDump::LoadData("dumped.txt", &buf);
  ASSERT_EQ(buf.GetSize(), 3);
  EXPECT_EQ(buf.Get()[0], 0.25);
  EXPECT_EQ(buf.Get()[1], 8.0);
  EXPECT_EQ(buf.Get()[2], 5.0);
}

TEST_F(DebugDumpTest, LoadDataFromMissingFileLeavesValuesUnchanged) {
  double data[2] = {4, 5};
  DebugDump::LoadData("missing.txt", data, 2);
  EXPECT_EQ(data[0], 4);
  EXPECT_EQ(data[1], 5);
}

TEST_F(DebugDumpTest, FilesThatCannotBeOpenedAreNotWritten) {
  const double v = 1.0;
  DebugDump::AppendLine("no/such/folder.txt", "text");
  DebugDump::DumpData("no/such/folder.txt", &v, 1);
  EXPECT_FALSE(mFolder.Exists("no"));

  // The folder itself is now missing; appending must not create it.
  DebugDump::SetDebugFolder(mFolder.Path("absent").c_str());
  DebugDump::AppendValue("value.txt", 1.0);
  EXPECT_FALSE(mFolder.Exists("absent"));
}

TEST_F(DebugDumpTest, PathsLongerThan511CharactersCountAsUnopenable) {
  // The full path is folder + "/" + name; make it exactly 511 and 512 long.
  const size_t fixed = mFolder.Path().size() + 1;
  ASSERT_LT(fixed + 10, 511u);
  // Folders keep each name under the usual 255-byte limit of a file name.
  std::string dir;
  // Each round adds 101 characters and creates that folder inside the previous one, since mkdir
  // makes a single level. The loop ends with at most 200 characters left for the file name. With a
  // fixed part of 31, three rounds leave 511 - 31 - 303 = 177.
  while (fixed + dir.size() + 200 < 511) {
    dir += std::string(100, 'd') + "/";
    ASSERT_EQ(mkdir(mFolder.Path(dir).c_str(), 0700), 0);
  }
  const std::string fits = dir + std::string(511 - fixed - dir.size(), 'f');
  const std::string tooLong = dir + std::string(512 - fixed - dir.size(), 'g');
  ASSERT_EQ(mFolder.Path(fits).size(), 511u);
  ASSERT_EQ(mFolder.Path(tooLong).size(), 512u);
  DebugDump::AppendLine(fits.c_str(), "ok");
  DebugDump::AppendLine(tooLong.c_str(), "ok");
  EXPECT_EQ(mFolder.Read(fits), "ok\n");
  EXPECT_FALSE(mFolder.Exists(tooLong));
}

}  // namespace
