/*
 * Reads the whole generated record from a path macro, in binary mode so that no byte is
 * translated.
 */
#include "program_version_record.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::vector<std::uint8_t> ReadProgramVersionRecord() {
  std::ifstream file(QUELVO_VERSION_RECORD_BIN, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " QUELVO_VERSION_RECORD_BIN);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
