#include "app/version/read_version_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A key asked of the record built into the program, and what it answers; keys match whatever
// their letter case, and unknown or empty keys answer nothing.
struct VersionKeyCase {
  const char* name;
  const char* key;
  const char* value;
};

void PrintTo(const VersionKeyCase& c, std::ostream* out) { *out << c.name; }

class EmbeddedVersionRecord : public testing::TestWithParam<VersionKeyCase> {};

TEST_P(EmbeddedVersionRecord, AnswersFromTheExecutablesOwnRecord) {
  EXPECT_EQ(ReadVersionValue(GetParam().key), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EmbeddedVersionRecord,
    testing::Values(VersionKeyCase{"FileVersion", "FileVersion", "1.0.2.3"},
                    VersionKeyCase{"KeyInAnyLetterCase", "fILEvERSION", "1.0.2.3"},
                    VersionKeyCase{"ProductVersion", "ProductVersion", "1.0.2.3"},
                    VersionKeyCase{"OriginalFilename", "OriginalFilename", "Quelvo Player.exe"},
                    VersionKeyCase{"LegalCopyright", "LegalCopyright",
                                   "Copyright © 2021-2026 Tarnwell. Todos los derechos reservados."},
                    VersionKeyCase{"UnknownKey", "NoSuchKey", ""},
                    VersionKeyCase{"EmptyKey", "", ""}),
    [](const testing::TestParamInfo<VersionKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
