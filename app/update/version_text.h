#pragma once

#include <string_view>

// The two version texts of the update check: the program's own FileVersion and the text read
// from the published update file.

// Without the blanks and control characters (bytes up to 0x20) around it.
std::string_view TrimVersionText(std::string_view text);

// One or more decimal numbers separated by dots ("1.0.2.3"), nothing else.
bool IsWellFormedVersion(std::string_view text);

enum class UpdateComparison {
  NewerVersion,  // the published version is newer than the program's
  UpToDate,      // the same version, or an older one
  Unreadable,    // the published text is no version at all (an error text, an error page, "null")
};

// Compares the trimmed texts. Two versions are compared number by number, a missing part counting
// as 0 (1.0.2.10 is newer than 1.0.2.3, 1.0.2.3.1 newer than 1.0.2.3, 1.0 the same as 1.0.0).
// A published version against a local text that is no version falls back to comparing the bytes.
UpdateComparison CompareVersionTexts(std::string_view local, std::string_view published);
