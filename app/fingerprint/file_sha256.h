#pragma once

#include <string>
#include <string_view>

// The SHA-256 fingerprint of a file, or why an existing file could not be read.
struct FileSHA256 {
  // 64 upper-case hexadecimal digits; empty when no file is at the path, or on an error.
  std::string Digest;
  // In Spanish for the user, naming the file and the system's reason; empty unless the file
  // is there but could not be opened or read to its end.
  std::string Error;

  bool Failed() const { return !Error.empty(); }
};

// Hashes the file at FileName (a full path) from its start to its end. A folder, or nothing
// at all, at that path gives the empty digest and no error. An error names the file by
// `shownName` when given (the name the user knows it by), else by FileName.
FileSHA256 GetFileSHA256(const std::string& FileName, std::string_view shownName = {});
