/*
 * Builds the report address; the digest goes in unescaped, which suits hexadecimal digits.
 */
#include "app/fingerprint/virustotal_report.h"

#include "built_in_settings.h"

std::string VirusTotalReportURL(std::string_view digest) {
  if (digest.empty()) return {};
  return "https://" + std::string(built_in::VirusTotalHost) + "/gui/file/" + std::string(digest) + "/detection";
}
