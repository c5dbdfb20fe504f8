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
  StandInPrograms programs;
  programs.HideOthers();
  EXPECT_FALSE(OpenDocument("/tmp/manual.pdf"));
  EXPECT_FALSE(OpenDocument(nullptr));
}

}  // namespace
