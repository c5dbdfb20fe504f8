// ./build.sh run in a copy of the project with stand-ins for the package
// installer and CMake: it has the bundle that the build made installed into
// ~/.vst3 in place of the one there before, and fails, touching nothing, when
// the build made none.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TempFolder.h"

namespace {

struct BuildCase {
  const char* name;
  bool buildMakesBundle;
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class BuildScriptTest : public ::testing::TestWithParam<BuildCase> {};

// A CMake that keeps the install folder it is configured with, builds nothing
// or only the module file of the bundle, and installs the bundle it finds.
std::string CMakeStandIn(bool makesBundle) {
  const std::string build = makesBundle ? R"(
    /bin/mkdir -p "$2/CV-Murrel.vst3/Contents/x86_64-linux"
    : > "$2/CV-Murrel.vst3/Contents/x86_64-linux/CV-Murrel.so")"
                                        : ":";
  return R"(case "$1" in
  --build))" + build + R"(
    ;;
  --install)
    dest=$(/bin/cat "$2/install-dir")
    /bin/mkdir -p "$dest"
    /bin/cp -r "$2/CV-Murrel.vst3" "$dest/"
    ;;
  *)
    while [ $# -gt 0 ]; do
      case "$1" in
        -B) build="$2"; shift ;;
        -DCVM_VST3_INSTALL_DIR=*) dest="${1#-DCVM_VST3_INSTALL_DIR=}" ;;
      esac
      shift
    done
    /bin/mkdir -p "$build"
    printf '%s' "$dest" > "$build/install-dir"
    ;;
esac
)";
}

TEST_P(BuildScriptTest, InstallsTheBuiltBundleOrFailsWithAMessage) {
  const BuildCase& c = GetParam();
  TempFolder project("cvm-project"), home("cvm-home");
  ASSERT_FALSE(project.Path().empty());
  ASSERT_FALSE(home.Path().empty());
  std::filesystem::copy_file(CVM_SOURCE_DIR "/build.sh", project.Path("build.sh"));
  std::filesystem::create_directory(project.Path("tools"));
  project.Write("tools/install-deps.sh", "#!/bin/sh\nexit 0\n");
  chmod(project.Path("tools/install-deps.sh").c_str(), 0755);
  StandInPrograms programs;
  programs.Add("cmake", CMakeStandIn(c.buildMakesBundle));
  ScopedEnv homeEnv("HOME", home.Path().c_str());
  // What an earlier version installed and this one no longer has.
  std::filesystem::create_directories(home.Path(".vst3/CV-Murrel.vst3/Contents/Resources"));
  home.Write(".vst3/CV-Murrel.vst3/Contents/Resources/old.png", "");

  const std::string command =
      "bash '" + project.Path("build.sh") + "' > '" + project.Path("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const std::string output = project.Read("out.txt");
  const bool installed = home.Exists(".vst3/CV-Murrel.vst3/Contents/x86_64-linux/CV-Murrel.so");
  if (c.buildMakesBundle) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_TRUE(installed);
    EXPECT_FALSE(home.Exists(".vst3/CV-Murrel.vst3/Contents/Resources/old.png"));
  } else {
    EXPECT_NE(WEXITSTATUS(status), 0) << output;
    EXPECT_FALSE(installed);
    // The bundle installed before stays as it was.
    EXPECT_TRUE(home.Exists(".vst3/CV-Murrel.vst3/Contents/Resources/old.png"));
    EXPECT_NE(output.find("made no bundle"), std::string::npos) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildScriptTest,
                         ::testing::Values(BuildCase{"BundleBuilt", true}, BuildCase{"NoBundle", false}),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return info.param.name; });

}  // namespace
