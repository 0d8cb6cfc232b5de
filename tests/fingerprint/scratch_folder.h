#pragma once

#include <filesystem>
#include <string>

// A new, empty folder under the system's temporary folder, removed with all it holds at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// What the system's `sha256sum` prints for the file, upper-cased: the reference digest text.
std::string Sha256sumOf(const std::filesystem::path& file);
