#pragma once

#include <string>
#include <string_view>

// The VirusTotal report page of a file with this digest text: "https://" + the VirusTotal
// host + "/gui/file/" + digest + "/detection". Empty for an empty digest: without a digest
// there is no report page, and none is ever opened.
std::string VirusTotalReportURL(std::string_view digest);
