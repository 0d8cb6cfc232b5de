#pragma once

#include "temporary_folder.h"

#include <filesystem>
#include <vector>

// A home and a temporary folder of the test's own, in place before anything has asked for them
// (construct it first): whatever the program writes outside its own folders lands here.
class PrivateHome {
 public:
  PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  const std::filesystem::path& Home() const { return home_; }
  const std::filesystem::path& Temporary() const { return temporary_; }

  // Every file and link under the home and the temporary folder, relative to the root, the
  // `own` folders (and what lies in them) left out, and what the desktop's libraries keep there
  // for any program.
  std::vector<std::string> FilesOutside(const std::vector<std::filesystem::path>& own) const;

 private:
  TemporaryFolder root_;
  std::filesystem::path home_;
  std::filesystem::path temporary_;
};
