#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A download is saved under this many bytes of name at most. Well below the system's 255, so
// that a " (n)" number and the engine's temporary ".wkdownload" suffix still fit.
inline constexpr std::size_t kMaxDownloadFileNameBytes = 200;

// The name given to a download whose suggested name leaves nothing usable.
inline constexpr char kFallbackDownloadFileName[] = "descarga";

// The plain file name a download is saved under, made from the name the server suggests: only
// its last path component, control and direction-changing characters and invalid UTF-8 replaced
// by "_", no leading dots or blanks (no hidden files, no "." or ".."), no trailing blanks,
// shortened to kMaxDownloadFileNameBytes without cutting a character and keeping a short
// extension. A name that reduces to nothing becomes kFallbackDownloadFileName.
std::string SafeDownloadFileName(std::string_view suggestedName);

// The `number`-th alternative of a safe file name: "name (n).ext" (the number before the
// extension), shortened like the name itself. Number 0 is the name unchanged.
std::string NumberedDownloadFileName(std::string_view safeName, unsigned number);

// A new, empty file reserved for a download in `folder`, or why none could be made.
struct ReservedDownloadFile {
  std::string path;     // the full path; empty when nothing was reserved
  std::string failure;  // in Spanish, for the user; empty on success
};

// Creates a new file for `safeName` in `folder`, never touching an existing file or following
// a link: the first of the name's numbered alternatives that does not exist yet is created
// there, exclusively, relative to the opened folder.
ReservedDownloadFile ReserveDownloadFile(const std::string& folder, std::string_view safeName);

}  // namespace platform
