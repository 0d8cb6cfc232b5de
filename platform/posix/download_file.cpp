#include "platform/download_file.h"

#include "platform/posix/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace platform {
namespace {

// A kept extension is at most this long, dot included; a longer "extension" is just text.
constexpr std::size_t kMaxKeptExtensionBytes = 16;
// Alternatives tried before giving up on a name.
constexpr unsigned kMaxNumberedAlternatives = 10000;
constexpr char kReplacement = '_';

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The last path component that is not empty; empty when there is none.
std::string_view LastComponent(std::string_view name) {
  while (!name.empty() && IsSeparator(name.back())) name.remove_suffix(1);
  std::size_t start = name.size();
  while (start > 0 && !IsSeparator(name[start - 1])) --start;
  return name.substr(start);
}

// The length of the valid UTF-8 sequence at the start of `text` and its code point; nothing
// when the bytes there are not valid UTF-8 (overlong forms and surrogates included).
std::optional<std::pair<std::size_t, char32_t>> DecodeUtf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return std::pair<std::size_t, char32_t>{1, lead};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  return std::pair<std::size_t, char32_t>{length, codePoint};
}

// Characters that have no place in a file name a user reads: control characters (line breaks
// among them), line and paragraph separators, and the marks that reorder text on screen (they
// can disguise an extension, "txt.exe" shown as "exe.txt").
bool IsUnwanted(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of valid UTF-8 `text` of at most `limit` bytes that ends on a character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && IsContinuationByte(text[end])) --end;
  return text.substr(0, end);
}

// "name" and ".ext" of a name: the extension starts at the last dot (not the first character)
// and is kept only when it is short.
std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxKeptExtensionBytes) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// `stem` + `suffix` + `extension` within the length limit, the stem shortened as needed.
std::string Fit(std::string_view stem, std::string_view suffix, std::string_view extension) {
  const std::size_t room = kMaxDownloadFileNameBytes - suffix.size() - extension.size();
  std::string fitted(CutUtf8(stem, room));
  fitted += suffix;
  fitted += extension;
  return fitted;
}

bool IsBlankOrDot(char c) { return c == ' ' || c == '.'; }

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string SafeDownloadFileName(std::string_view suggestedName) {
  const std::string_view component = LastComponent(suggestedName);
  std::string cleaned;
  cleaned.reserve(component.size());
  for (std::size_t at = 0; at < component.size();) {
    const auto decoded = DecodeUtf8(component.substr(at));
    if (!decoded || IsUnwanted(decoded->second)) {
      cleaned += kReplacement;
      at += decoded ? decoded->first : 1;
    } else {
      cleaned.append(component.substr(at, decoded->first));
      at += decoded->first;
    }
  }

  std::string_view name = cleaned;
  while (!name.empty() && IsBlankOrDot(name.front())) name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return kFallbackDownloadFileName;
  if (name.size() <= kMaxDownloadFileNameBytes) return std::string(name);

  const auto [stem, extension] = SplitExtension(name);
  return Fit(stem, {}, extension);
}

std::string NumberedDownloadFileName(std::string_view safeName, unsigned number) {
  if (number == 0) return std::string(safeName);
  const auto [stem, extension] = SplitExtension(safeName);
  return Fit(stem, " (" + std::to_string(number) + ")", extension);
}

ReservedDownloadFile ReserveDownloadFile(const std::string& folder, std::string_view safeName) {
  if (!IsPlainFileName(safeName))
    return {{}, "el nombre de archivo \"" + std::string(safeName) + "\" no es válido"};

  const FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.IsOpen())
    return {{}, "no se pudo abrir la carpeta de descargas \"" + folder + "\" (" + std::strerror(errno) + ")"};

  for (unsigned number = 0; number < kMaxNumberedAlternatives; ++number) {
    const std::string candidate = NumberedDownloadFileName(safeName, number);
    // Exclusive creation never opens an existing file, nor follows a link planted under the name.
    const FileDescriptor file(
        openat(directory.Get(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.IsOpen()) {
      const bool endsInSeparator = !folder.empty() && folder.back() == '/';
      return {folder + (endsInSeparator ? "" : "/") + candidate, {}};
    }
    if (errno != EEXIST)
      return {{}, "no se pudo crear el archivo \"" + candidate + "\" (" + std::strerror(errno) + ")"};
  }
  return {{}, "ya existen demasiados archivos llamados \"" + std::string(safeName) + "\""};
}

}  // namespace platform
