#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "signal/DebugDump.h"

namespace {

// Points the debug folder at a fresh temporary folder for each test.
class DebugDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/debugdump-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    mPreviousFolder = DebugDump::GetDebugFolder();
    DebugDump::SetDebugFolder(mFolder.c_str());
  }
  void TearDown() override {
    DebugDump::SetDebugFolder(mPreviousFolder.c_str());
    std::filesystem::remove_all(mFolder);
  }

  std::string PathOf(const std::string& name) const { return mFolder + "/" + name; }
  bool Exists(const std::string& name) const {
    struct stat st;
    return stat(PathOf(name).c_str(), &st) == 0;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }

  std::string mFolder;
  std::string mPreviousFolder;
};

WDL_TypedBuf<double> Buf(std::vector<double> values) {
  WDL_TypedBuf<double> buf;
  buf.Resize(static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); i++) buf.Get()[i] = values[i];
  return buf;
}

TEST_F(DebugDumpTest, DefaultFolderIsAbsoluteWithoutTrailingSlashAndNullRestoresIt) {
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
  EXPECT_EQ(Read("lines.txt"), "first\nsecond 2\n");
}

TEST_F(DebugDumpTest, DumpDataFormsWriteEachValueWithASpace) {
  const double raw[] = {1.0, -2.5, 1e-20};
  DebugDump::DumpData("raw.txt", raw, 3);
  DebugDump::DumpData("buf.txt", Buf({0.5, 3.0}));
  DebugDump::DumpData("list.txt", std::vector<double>{7.0, 0.125});
  EXPECT_EQ(Read("raw.txt"), "1 -2.5 1e-20 ");
  EXPECT_EQ(Read("buf.txt"), "0.5 3 ");
  EXPECT_EQ(Read("list.txt"), "7 0.125 ");
}

TEST_F(DebugDumpTest, DumpDataTruncatesAnExistingFile) {
  Write("old.txt", "previous content");
  DebugDump::DumpData("old.txt", nullptr, 0);
  EXPECT_TRUE(Exists("old.txt"));
  EXPECT_EQ(Read("old.txt"), "");
  const double one = 4.0;
  DebugDump::DumpData("neg.txt", &one, -3);
  EXPECT_EQ(Read("neg.txt"), "");
}

TEST_F(DebugDumpTest, IntegerDumpsWriteSignedDecimals) {
  const int ints[] = {3, -4};
  const short shorts[] = {-32768, 32767};
  WDL_TypedBuf<int> intBuf;
  intBuf.Resize(1);
  intBuf.Get()[0] = 12;
  DebugDump::DumpDataInt("ints.txt", ints, 2);
  DebugDump::DumpDataInt("intbuf.txt", intBuf);
  DebugDump::DumpDataShort("shorts.txt", shorts, 2);
  EXPECT_EQ(Read("ints.txt"), "3 -4 ");
  EXPECT_EQ(Read("intbuf.txt"), "12 ");
  EXPECT_EQ(Read("shorts.txt"), "-32768 32767 ");
}

TEST_F(DebugDumpTest, ValueAndAppendFormsTruncateOrAppend) {
  Write("value.txt", "x y z");
  DebugDump::DumpValue("value.txt", 2.5);
  EXPECT_EQ(Read("value.txt"), "2.5 ");

  DebugDump::AppendValue("append.txt", 1.5);
  DebugDump::AppendData("append.txt", Buf({2.0, 3.0}));
  const double raw[] = {4.0};
  DebugDump::AppendData("append.txt", raw, 1);
  EXPECT_EQ(Read("append.txt"), "1.5 2 3 4 ");

  DebugDump::AppendValueInt("int.txt", 7);
  DebugDump::AppendValueInt("int.txt", 7);
  EXPECT_EQ(Read("int.txt"), "7 7 ");
}

TEST_F(DebugDumpTest, DumpData2DWritesOneLinePerRow) {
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
    EXPECT_EQ(Read(c.name), c.expected) << c.name;
  }
}

TEST_F(DebugDumpTest, ComplexDumpsWriteTwoFiles) {
  const FftComplex data[] = {{3.0, 4.0}, {0.0, -1.0}};
  DebugDump::DumpComplexMagnPhase("magn.txt", "phase.txt", data, 2);
  DebugDump::DumpComplexReIm("re.txt", "im.txt", data, 2);
  EXPECT_EQ(Read("magn.txt"), "5 1 ");
  EXPECT_EQ(Read("phase.txt"), "0.927295 -1.5708 ");
  EXPECT_EQ(Read("re.txt"), "3 0 ");
  EXPECT_EQ(Read("im.txt"), "4 -1 ");
}

TEST_F(DebugDumpTest, TwoFileDumpStillWritesTheFileThatCanBeOpened) {
  const FftComplex data[] = {{1.0, 2.0}};
  DebugDump::DumpComplexReIm("missing/re.txt", "im.txt", data, 1);
  EXPECT_FALSE(Exists("missing"));
  EXPECT_EQ(Read("im.txt"), "2 ");
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedNeverDecreasesAndMovesByWholeTurns) {
  DebugDump::DumpPhasesUnwrapped("phases.txt", Buf({3.0, -3.0, 0.0}));
  EXPECT_EQ(Read("phases.txt"), "3 3.28319 6.28319 ");
  const double raw[] = {1.0, 1.0, 0.5};
  DebugDump::DumpPhasesUnwrapped("raw.txt", raw, 3);
  EXPECT_EQ(Read("raw.txt"), "1 1 6.78319 ");
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedOfEmptyInputCreatesNoFile) {
  DebugDump::DumpPhasesUnwrapped("none.txt", WDL_TypedBuf<double>());
  EXPECT_FALSE(Exists("none.txt"));
}

TEST_F(DebugDumpTest, DumpPhasesUnwrappedEndsForFarOffAndNonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double raw[] = {1e300, -1e300, nan, 0.5, inf, -inf, 2.0};
  DebugDump::DumpPhasesUnwrapped("far.txt", raw, 7);
  std::istringstream in(Read("far.txt"));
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
  Write("values.txt", "1.5 -2 3e2 oops 9");
  double data[5] = {-1, -1, -1, -1, -1};
  DebugDump::LoadData("values.txt", data, 5);
  EXPECT_EQ(std::vector<double>(data, data + 5), (std::vector<double>{1.5, -2, 300, -1, -1}));

  DebugDump::DumpData("dumped.txt", Buf({0.25, 8.0}));
  WDL_TypedBuf<double> buf = Buf({0, 0, 5});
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
  EXPECT_FALSE(Exists("no"));

  DebugDump::SetDebugFolder((mFolder + "/absent").c_str());
  DebugDump::AppendValue("value.txt", 1.0);
  struct stat st;
  EXPECT_NE(stat((mFolder + "/absent").c_str(), &st), 0);
}

TEST_F(DebugDumpTest, PathsLongerThan511CharactersCountAsUnopenable) {
  // The full path is folder + "/" + name; make it exactly 511 and 512 long.
  const size_t fixed = mFolder.size() + 1;
  ASSERT_LT(fixed + 10, 511u);
  // Folders keep each name under the usual 255-byte limit of a file name.
  std::string dir;
  while (fixed + dir.size() + 200 < 511) {
    dir += std::string(100, 'd') + "/";
    ASSERT_EQ(mkdir(PathOf(dir).c_str(), 0700), 0);
  }
  const std::string fits = dir + std::string(511 - fixed - dir.size(), 'f');
  const std::string tooLong = dir + std::string(512 - fixed - dir.size(), 'g');
  ASSERT_EQ(PathOf(fits).size(), 511u);
  ASSERT_EQ(PathOf(tooLong).size(), 512u);
  DebugDump::AppendLine(fits.c_str(), "ok");
  DebugDump::AppendLine(tooLong.c_str(), "ok");
  EXPECT_EQ(Read(fits), "ok\n");
  EXPECT_FALSE(Exists(tooLong));
}

}  // namespace
