#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace platform {

// The 32 bytes of a SHA-256 digest, in their standard order.
using Sha256Digest = std::array<std::uint8_t, 32>;

// A file is hashed in blocks of this many bytes; it is never loaded whole.
inline constexpr std::size_t kFileDigestBlockBytes = 65536;

// Nothing to hash: no file is at the path (a folder does not count as one).
struct NoFileAtPath {};

// A file is at the path but could not be opened, or not read to its end.
struct FileReadFailure {
  enum class Step { kOpen, kRead };
  Step step;
  std::string path;    // as it was given
  std::string reason;  // the system's text for the error
};

using FileSha256 = std::variant<NoFileAtPath, FileReadFailure, Sha256Digest>;

// The SHA-256 of the file at `path` (links followed), read from its start to its end. Other
// programs may go on reading and writing the file meanwhile. Only plain files are read: a
// pipe, socket or device is a failure, so the hash never waits for a writer nor reads without
// end. The file is closed again on every path.
FileSha256 HashFileSha256(const std::string& path);

}  // namespace platform
