#include <gtest/gtest.h>

#include <algorithm>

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

namespace {

TEST(DocumentOpenerTest, AddressesOfTheOpenSchemesReachTheOpenerUnchanged) {
  StandInOpener opener;
  // The upper-case address shows that schemes match in either case and that the text isn't
  // normalised on the way.
  const char* addresses[] = {"https://example.com/a b?q='x'&y=\"z\";rm -rf ~", "HTTP://EXAMPLE.COM",
                             "file:///tmp/-manual.pdf", "mailto:support@corvane.example"};
  for (const char* address : addresses) EXPECT_TRUE(OpenAddress(address)) << address;
  std::vector<std::string> expected;
  for (const char* address : addresses) expected.push_back(std::string("1 ") + address);
  // The openers run side by side: their records come in any order.
  std::vector<std::string> calls = opener.WaitForCalls(expected.size());
  std::sort(calls.begin(), calls.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(calls, expected);
}

TEST(DocumentOpenerTest, OtherAddressesStartNothing) {
  StandInOpener opener;
  const char* refused[] = {"javascript:alert(1)",
                           "-http://example.com",
                           "ftp://example.com",
                           "smb://host/share",
                           "http",
                           "",
                           "://example.com",
                           nullptr};
  for (const char* address : refused) EXPECT_FALSE(OpenAddress(address)) << (address ? address : "null");
  // Waiting for one call ends early if something did start; otherwise the wait takes its full 300
  // ms.
  EXPECT_TRUE(opener.WaitForCalls(1, 300).empty());
}

}  // namespace
