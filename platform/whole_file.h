#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Puts `contents` in `folder` under `name`, replacing what stood there, so that a reader sees
// either the old file or the whole new one: the text goes to a new temporary file beside it
// (created exclusively, never through a link), reaches the disk, and is then renamed over the
// name. A link standing at the name is replaced by the file, never written through; a folder
// there stays and the write fails. `executable` gives the file the execute permission too.
// Returns the system's reason when the file could not be written; nothing is left behind then.
std::optional<std::string> ReplaceFileWhole(const std::string& folder, const std::string& name,
                                            std::string_view contents, bool executable);

}  // namespace platform
