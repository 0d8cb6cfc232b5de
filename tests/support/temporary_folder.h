#pragma once

#include <filesystem>
#include <string_view>

// Makes a new, empty folder under the system's temporary folder, named `prefix` and six random
// characters. Throws when it cannot.
std::filesystem::path MakeTemporaryFolder(std::string_view prefix);

// A folder made by MakeTemporaryFolder, removed with all it holds when this object ends.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};
