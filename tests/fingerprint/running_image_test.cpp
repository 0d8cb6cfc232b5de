// The program fingerprints the file it was started from, even when that file is deleted or
// replaced while it runs: a copy of a small program does that to itself, then prints the
// digest it takes through the running image.

#include "child_output.h"
#include "platform/executable_path.h"
#include "sha256sum.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct OwnFileCase {
  const char* name;
  const char* action;  // what the program does to its own file before taking the digest
};

void PrintTo(const OwnFileCase& ownFileCase, std::ostream* out) { *out << ownFileCase.name; }

class RunningImage : public testing::TestWithParam<OwnFileCase> {};

TEST_P(RunningImage, DigestIsThatOfTheFileTheProgramStartedFrom) {
  TemporaryFolder folder("quelvo-fingerprint-");
  const fs::path copy = folder / "quelvo-player";
  fs::copy_file(QUELVO_RUNNING_IMAGE_DIGEST, copy);
  const std::string original = Sha256sumOf(copy);
  ASSERT_EQ(original.size(), 64u);
  const std::string action = GetParam().action;

  EXPECT_EQ(FirstLineOf("'" + copy.string() + "' " + action), original);

  // The change really happened under the running program.
  if (action == "delete") {
    EXPECT_FALSE(fs::exists(copy));
  } else if (action == "replace") {
    EXPECT_NE(Sha256sumOf(copy), original);
  }
}

INSTANTIATE_TEST_SUITE_P(OwnFile, RunningImage,
                         testing::Values(OwnFileCase{"Untouched", "keep"}, OwnFileCase{"DeletedWhileRunning", "delete"},
                                         OwnFileCase{"ReplacedWhileRunning", "replace"}),
                         testing::PrintToStringParamName());

TEST(RunningImagePath, IsTheLinkItselfNotTheNameItLeadsTo) {
  EXPECT_EQ(platform::RunningImagePath(), "/proc/self/exe");
  EXPECT_EQ(fs::canonical(platform::RunningImagePath()), fs::canonical(platform::ExecutablePath()));
}

}  // namespace
