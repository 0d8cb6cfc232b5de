// The address of the VirusTotal report page for a digest.

#include "app/fingerprint/virustotal_report.h"

#include "built_in_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kDigest[] = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";

TEST(VirusTotalReportURL, IsTheDetectionPageOfTheDigestOnTheBuiltInHost) {
  EXPECT_EQ(VirusTotalReportURL(kDigest),
            "https://" + std::string(built_in::VirusTotalHost) + "/gui/file/" + kDigest + "/detection");
}

TEST(VirusTotalReportURL, ThereIsNoneWithoutADigest) { EXPECT_EQ(VirusTotalReportURL(""), ""); }

}  // namespace
