/*
 * Checks the path helpers and the appending file writers of FileUtils. The path helpers answer
 * pointers into the string they are given, so the tests look at addresses as well as text. The
 * writers are run on files in a temporary folder and judged by the bytes read back, both for text
 * with separators and for raw binary values, and by what they leave behind when the path cannot be
 * opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "signal/FileUtils.h"
#include "tests/signal/BufferTestHelpers.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(FileUtilsPathTest, GetFileExtensionAnswersTextAfterLastDotOrNull) {
  struct Case {
    const char* path;
    const char* expected;  // null: no extension
  };
  const Case cases[] = {
      {"manual/guide.pdf", "pdf"}, {"a.b/c", "b/c"}, {"archive.tar.gz", "gz"}, {"ends.", ""},
      {"nodot", nullptr},          {"", nullptr},
  };
  for (const Case& c : cases) {
    const char* ext = FileUtils::GetFileExtension(c.path);
    if (!c.expected) {
      EXPECT_EQ(ext, nullptr) << c.path;
    } else {
      ASSERT_NE(ext, nullptr) << c.path;
      EXPECT_STREQ(ext, c.expected) << c.path;
      EXPECT_GE(ext, c.path);  // points into the argument
      // The end is allowed because the empty extension of "ends." points at the terminating zero.
      EXPECT_LE(ext, c.path + std::strlen(c.path));
    }
  }
}

TEST(FileUtilsPathTest, GetFileNameAnswersTextAfterLastSlashOrWholePath) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"manual/guide.pdf", "guide.pdf"},
      {"/a/b/c.txt", "c.txt"},
      {"plain.txt", "plain.txt"},
      {"folder/", ""},
      {"/", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(FileUtils::GetFileName(c.path), c.expected) << c.path;
  const char* path = "noslash";
  // Without a slash the very same pointer comes back, not a copy of the text.
  EXPECT_EQ(FileUtils::GetFileName(path), path);
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and no files
// from another test; the check in SetUp stops the test if that folder is missing.
class FileUtilsWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(mFolder.Path().empty()); }

  TempFolder mFolder{"fileutils"};
};

TEST_F(FileUtilsWriteTest, AppendValuesFileSeparatesValuesAcrossCalls) {
  const std::string path = mFolder.Path("values.csv");
  FileUtils::AppendValuesFile(path.c_str(), MakeBuf<double>({1.0, 2.5}), ',');
  EXPECT_EQ(mFolder.Read("values.csv"), "1,2.5");
  // The separator goes before a value when the file already has content, not after the last one.
  // So the second call writes ",3", and the empty buffer that follows adds nothing, not even a
  // separator.
  FileUtils::AppendValuesFile(path.c_str(), MakeBuf<double>({3.0}), ',');
  EXPECT_EQ(mFolder.Read("values.csv"), "1,2.5,3");
  FileUtils::AppendValuesFile(path.c_str(), WDL_TypedBuf<double>(), ',');
  EXPECT_EQ(mFolder.Read("values.csv"), "1,2.5,3");
}

TEST_F(FileUtilsWriteTest, AppendValuesFileOfFloatsPrintsTheirDoubleValues) {
  const std::string path = mFolder.Path("floats.txt");
  // Both floats are exact in binary, so widening them to double cannot bring extra digits into the
  // text.
  FileUtils::AppendValuesFile(path.c_str(), MakeBuf<float>({0.5f, -4.0f}), ' ');
  EXPECT_EQ(mFolder.Read("floats.txt"), "0.5 -4");
}

TEST_F(FileUtilsWriteTest, EveryWriterOfAnEmptyBufferCreatesAnEmptyFile) {
  const WDL_TypedBuf<double> empty;
  // Opening for append creates the file before any value is looked at, so even an empty buffer
  // leaves one behind.
  FileUtils::AppendValuesFile(mFolder.Path("empty.txt").c_str(), empty, ';');
  FileUtils::AppendValuesFileBin(mFolder.Path("empty-doubles.bin").c_str(), empty);
  FileUtils::AppendValuesFileBinFloat(mFolder.Path("empty-floats.bin").c_str(), empty);
  for (const char* name : {"empty.txt", "empty-doubles.bin", "empty-floats.bin"}) {
    EXPECT_TRUE(mFolder.Exists(name)) << name;
    EXPECT_EQ(mFolder.Read(name), "") << name;
  }
}

TEST_F(FileUtilsWriteTest, BinaryWritersAppendRawValues) {
  const std::string doubles = mFolder.Path("d.bin");
  const std::string floats = mFolder.Path("f.bin");
  const std::string converted = mFolder.Path("c.bin");
  const WDL_TypedBuf<double> values = MakeBuf<double>({1.0, -2.0, 0.1});
  FileUtils::AppendValuesFileBin(doubles.c_str(), values);
  FileUtils::AppendValuesFileBin(floats.c_str(), MakeBuf<float>({1.5f}));
  FileUtils::AppendValuesFileBinFloat(converted.c_str(), values);
  FileUtils::AppendValuesFileBinFloat(converted.c_str(), values);

  const std::string d = mFolder.Read("d.bin");
  ASSERT_EQ(d.size(), 24u);
  double back[3];
  // The bytes are copied out with memcpy because a string's storage need not be aligned for
  // doubles. The values must match exactly, even 0.1, since no conversion to text took place.
  std::memcpy(back, d.data(), 24);
  EXPECT_EQ(back[0], 1.0);
  EXPECT_EQ(back[1], -2.0);
  EXPECT_EQ(back[2], 0.1);

  const std::string f = mFolder.Read("f.bin");
  ASSERT_EQ(f.size(), 4u);
  float one;
  std::memcpy(&one, f.data(), 4);
  EXPECT_EQ(one, 1.5f);

  const std::string c = mFolder.Read("c.bin");
  ASSERT_EQ(c.size(), 24u);  // 12 bytes per call
  float conv[6];
  std::memcpy(conv, c.data(), 24);
  // Entries 2 and 5 are the third value of the first and second call; 0.1 has been narrowed to
  // float, so it equals 0.1f and not 0.1.
  EXPECT_EQ(conv[2], 0.1f);
  EXPECT_EQ(conv[5], 0.1f);
  EXPECT_EQ(conv[4], -2.0f);
}

TEST_F(FileUtilsWriteTest, WritersIntoMissingFolderCreateNothing) {
  // All three writers get a path whose parent folder does not exist, and none may create it.
  const std::string path = mFolder.Path("missing/out.txt");
  FileUtils::AppendValuesFile(path.c_str(), MakeBuf<double>({1.0}), ',');
  FileUtils::AppendValuesFileBin(path.c_str(), MakeBuf<double>({1.0}));
  FileUtils::AppendValuesFileBinFloat(path.c_str(), MakeBuf<double>({1.0}));
  EXPECT_FALSE(mFolder.Exists("missing"));
}

TEST_F(FileUtilsWriteTest, WritersOnAFolderPathWriteNothing) {
  ASSERT_EQ(mkdir(mFolder.Path("dir").c_str(), 0700), 0);
  const std::string path = mFolder.Path("dir");
  FileUtils::AppendValuesFile(path.c_str(), MakeBuf<double>({1.0}), ',');
  FileUtils::AppendValuesFileBin(path.c_str(), MakeBuf<float>({1.0f}));
  // A folder cannot be opened for writing, so the calls have no effect; stat confirms that the
  // path is still a folder and was not replaced by a file.
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
