#pragma once

#include <filesystem>
#include <string>

// What the system's `sha256sum` prints for the file, upper-cased: the reference digest text.
std::string Sha256sumOf(const std::filesystem::path& file);
