// The address of the VirusTotal report page for a digest.

#include "app/fingerprint/virustotal_report.h"

#include <gtest/gtest.h>

namespace {

constexpr char kDigest[] = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";

// The tests are built with the loopback presets, whose report host is localhost:27444.
TEST(VirusTotalReportURL, IsTheDetectionPageOfTheDigestOnTheBuiltInHost) {
  EXPECT_EQ(VirusTotalReportURL(kDigest),
            "https://localhost:27444/gui/file/E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855/detection");
}

TEST(VirusTotalReportURL, ThereIsNoneWithoutADigest) { EXPECT_EQ(VirusTotalReportURL(""), ""); }

}  // namespace
