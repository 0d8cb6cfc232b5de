// Our writer must produce exactly the bytes the Windows resource compiler
// puts in an RT_VERSION resource: the program's record against windres's
// output for resources/version/version.rc, and the layout corners in
// layout_edge_cases.rc against the same data given to VersionRecordBuilder.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_version_record.h"
#include "res_file.h"
#include "app/version/version_record.h"
#include "tools/version_record/version_record_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes WindresVersionResource(const std::string& res_path) {
  std::ifstream file(res_path, std::ios::binary);
  EXPECT_TRUE(file) << res_path;
  const Bytes res{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto version = FindResResource(res, kResourceTypeVersion, 1);
  EXPECT_TRUE(version.has_value()) << "no RT_VERSION resource 1 in " << res_path;
  return version.value_or(Bytes{});
}

TEST(VersionRecordAgainstWindres, ProgramRecordIsByteIdentical) {
  const Bytes windres = WindresVersionResource(QUELVO_WINDRES_PROGRAM_RES);
  ASSERT_FALSE(windres.empty());
  EXPECT_EQ(ReadProgramVersionRecord(), windres);
  // And the reader understands what the resource compiler wrote.
  EXPECT_EQ(FindVersionValue(windres, "FileVersion"), "1.0.2.3");
  EXPECT_EQ(FindVersionValue(windres, "LegalCopyright"), kProgramCopyright);
}

TEST(VersionRecordAgainstWindres, LayoutEdgeCasesAreByteIdentical) {
  FixedFileInfo fixed;
  fixed.file_version_ms = 0x00020007;
  fixed.file_version_ls = 0xFFFF0001;
  fixed.product_version_ms = 0x00030000;
  fixed.product_version_ls = 0x00000009;
  fixed.file_flags_mask = 0x17;
  fixed.file_flags = 0x2;
  fixed.file_os = 0x4;
  fixed.file_type = 0x2;
  fixed.file_subtype = 0x3;
  const Bytes ours = VersionRecordBuilder()
                         .SetFixedFileInfo(fixed)
                         .AddStringTable({"040904B0", {{"Empty", ""}, {"Odd", "1."}}})
                         .AddStringTable({"040a04e4", {{"Precio", "10 \xE2\x82\xAC"}, {"X", "ab"}}})
                         .AddTranslation({0x0409, 0x04B0})
                         .AddTranslation({0x040A, 0x04E4})
                         .Build();
  EXPECT_EQ(ours, WindresVersionResource(QUELVO_WINDRES_EDGE_CASES_RES));
}

}  // namespace
