/*
 * Builds the text of the desktop launcher from the executable's path. DesktopEntryText first
 * refuses a path the format cannot carry, then derives the working folder and the icon from it and
 * escapes each value.
 */
#include "app/lifecycle/desktop_entry.h"

#include "app/text/utf8.h"

namespace {

// The folder part of an absolute path, without its trailing separator ("/" for the root).
std::string_view FolderOf(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace

bool FitsInDesktopEntry(std::string_view path) {
  for (const char c : path) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and be refused as a
    // control character without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return IsValidUtf8(path);
}

std::string EscapeDesktopEntryString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      // Inner spaces stay as they are; a text of one single space becomes one "\s".
      case ' ': escaped += (i == 0 || i + 1 == text.size()) ? "\\s" : " "; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    // The path /a$b 5% becomes "/a\$b 5%%" in quotes; EscapeDesktopEntryString then doubles that
    // backslash for Exec.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  return quoted;
}

std::optional<std::string> DesktopEntryText(std::string_view executablePath) {
  // The test for empty has to come first, since front() needs at least one character.
  if (executablePath.empty() || executablePath.front() != '/' || !FitsInDesktopEntry(executablePath))
    return std::nullopt;
  const std::string_view folder = FolderOf(executablePath);
  // For a program in the root the folder is "/", which is dropped here so that the icon path does
  // not start with two slashes.
  const std::string icon = std::string(folder == "/" ? "" : folder) + "/" + kProgramIconName;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quelvo Player\n"
         "Exec=" + EscapeDesktopEntryString(QuoteExecArgument(executablePath)) + "\n"
         "Path=" + EscapeDesktopEntryString(folder) + "\n"
         "Icon=" + EscapeDesktopEntryString(icon) + "\n"
         "Terminal=false\n";
}
