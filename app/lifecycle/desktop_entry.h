#pragma once

#include <optional>
#include <string>
#include <string_view>

// The launcher on the desktop is a Desktop Entry file. Its values are text read by other
// programs: the executable's path goes through their unescaping and, in Exec, through a
// command line's quoting, so that it comes back as exactly that path and nothing else runs.

inline constexpr char kDesktopShortcutName[] = "Quelvo Player.desktop";
// The program's icon, which the build places beside the executable.
inline constexpr char kProgramIconName[] = "quelvo-player.png";

// True when `path` can be carried by a Desktop Entry value: UTF-8 without control characters.
bool FitsInDesktopEntry(std::string_view path);

// A string value: backslash and the control characters the format knows as escapes, and a
// space at either end, which readers would trim.
std::string EscapeDesktopEntryString(std::string_view text);

// One argument of Exec, before the string escaping: in double quotes, with the double quote,
// backquote, dollar and backslash escaped, and % doubled so that no field code is read into it.
std::string QuoteExecArgument(std::string_view argument);

// The whole entry that starts `executablePath` in its own folder, with the icon beside it;
// nothing when the path does not fit in the format.
std::optional<std::string> DesktopEntryText(std::string_view executablePath);
