/*
 * Makes a uniquely named folder with mkdtemp and ties its removal to an object's lifetime.
 */
#include "temporary_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <string>

std::filesystem::path MakeTemporaryFolder(std::string_view prefix) {
  // mkdtemp overwrites the six X's in place, hence a mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) : path_(MakeTemporaryFolder(prefix)) {}

TemporaryFolder::~TemporaryFolder() {
  // Taking the error code keeps a failed removal from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
