// Started by the running-image test from a copy of itself: does to its own file what the first
// argument says ("keep", "delete", or "replace" with other bytes), then prints the fingerprint of
// its running image as the program takes it.

#include "app/fingerprint/file_sha256.h"
#include "platform/executable_path.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string action = argv[1];
  const std::filesystem::path ownFile = argv[0];
  if (action == "delete") {
    std::filesystem::remove(ownFile);
  } else if (action == "replace") {
    const std::filesystem::path other = ownFile.string() + ".new";
    std::ofstream(other) << "another program entirely\n";
    std::filesystem::rename(other, ownFile);
  } else if (action != "keep") {
    return 2;
  }

  const FileSHA256 fingerprint = GetFileSHA256(platform::RunningImagePath());
  if (fingerprint.Failed()) {
    std::cerr << fingerprint.Error << '\n';
    return 1;
  }
  std::cout << fingerprint.Digest << '\n';
  return 0;
}
