#include "app/version/read_version_value.h"

#include "app/version/version_record.h"
#include "platform/resources.h"

std::string ReadVersionValue(std::string_view Key) {
  const std::vector<std::uint8_t> record = platform::LoadResource("/com/tarnwell/QuelvoPlayer/version-record.bin");
  return FindVersionValue(record, Key);
}
