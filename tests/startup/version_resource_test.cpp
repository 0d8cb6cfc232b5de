#include "app/version/read_version_value.h"

#include <gtest/gtest.h>

namespace {

TEST(EmbeddedVersionRecord, AnswersFromTheExecutablesOwnRecord) {
  EXPECT_EQ(ReadVersionValue("FileVersion"), "1.0.2.3");
  EXPECT_EQ(ReadVersionValue("fILEvERSION"), "1.0.2.3");
  EXPECT_EQ(ReadVersionValue("ProductVersion"), "1.0.2.3");
  EXPECT_EQ(ReadVersionValue("OriginalFilename"), "Quelvo Player.exe");
  EXPECT_NE(ReadVersionValue("LegalCopyright").find("Tarnwell"), std::string::npos);
  EXPECT_EQ(ReadVersionValue("NoSuchKey"), "");
  EXPECT_EQ(ReadVersionValue(""), "");
  EXPECT_EQ(ReadVersionValue("FileVersion"), ReadVersionValue("FileVersion"));
}

}  // namespace
