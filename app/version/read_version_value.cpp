/*
 * Loads the embedded version resource into a byte vector and has FindVersionValue pick one value
 * out of it.
 */
#include "app/version/read_version_value.h"

#include "app/program_identity.h"
#include "app/version/version_record.h"
#include "platform/resources.h"

std::string ReadVersionValue(std::string_view Key) {
  const std::vector<std::uint8_t> record = platform::LoadResource(ProgramResource("version-record.bin"));
  return FindVersionValue(record, Key);
}
