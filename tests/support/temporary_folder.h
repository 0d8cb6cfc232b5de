#pragma once

#include <filesystem>
#include <string_view>

// Makes a new, empty folder under the system's temporary folder, named `prefix` and six random
// characters. Throws when it cannot.
std::filesystem::path MakeTemporaryFolder(std::string_view prefix);
