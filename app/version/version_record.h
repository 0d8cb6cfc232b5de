#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Looks up `key` (ignoring letter case) in a VS_VERSIONINFO record, the same
// bytes the Windows build carried as its version resource. The string table
// is the one named after the record's first translation (searched from the
// last table backwards, ignoring case), else the first table. Returns the
// value as UTF-8 without its NUL, or "" when there is no such value. Any
// bytes are safe to pass: a damaged record yields "" or what can be read.
std::string FindVersionValue(std::span<const std::uint8_t> record, std::string_view key);

// UTF-16LE to UTF-8; stops at the first NUL, drops an odd trailing byte and
// turns unpaired surrogates into U+FFFD.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> utf16le);
