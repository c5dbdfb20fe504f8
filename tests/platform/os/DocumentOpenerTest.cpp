#include <gtest/gtest.h>

#include "platform/os/DocumentOpener.h"
#include "tests/platform/os/StandInOpener.h"

namespace {

TEST(DocumentOpenerTest, StartsTheOpenerWithThePathAsItsOneArgument) {
  StandInOpener opener;
  // Spaces and quotes stay inside the one argument: no shell reads it.
  const char* path = "/tmp/a folder/it's \"the\" manual;.pdf";
  EXPECT_TRUE(OpenDocument(path));
  EXPECT_EQ(opener.WaitForCalls(1), (std::vector<std::string>{std::string("1 ") + path}));
}

TEST(DocumentOpenerTest, AnswersFalseWhenNoOpenerIsOnThePath) {
  const char* path = getenv("PATH");
  const std::string oldPath = path ? path : "";
  setenv("PATH", "/nonexistent-folder", 1);
  EXPECT_FALSE(OpenDocument("/tmp/manual.pdf"));
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_FALSE(OpenDocument(nullptr));
}

}  // namespace
