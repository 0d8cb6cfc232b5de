#include "platform/whole_file.h"

#include "platform/posix/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

namespace platform {

namespace {


std::string SystemReason(int error) { return std::generic_category().message(error); }

// A name for the temporary file that a desktop does not show (a dot file) and that no other
// writer picks at the same moment.
std::string TemporaryName(const std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return "." + name + "." + suffix;
}

bool WriteAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(descriptor, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReplaceFileWhole(const std::string& folder, const std::string& name,
                                            std::string_view contents, bool executable) {
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.IsOpen()) return SystemReason(errno);

  // The creation mode passes through the user's umask like any new file's.
  const mode_t mode = executable ? 0777 : 0666;
  std::string temporary;
  FileDescriptor file(-1);
  for (int attempt = 0; attempt < 16 && !file.IsOpen(); ++attempt) {
    temporary = TemporaryName(name);
    file = FileDescriptor(::openat(directory.Get(), temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file.IsOpen() && errno != EEXIST) return SystemReason(errno);
  }
  if (!file.IsOpen()) return SystemReason(EEXIST);

  int failure = 0;
  struct stat status {};
  if (!WriteAll(file.Get(), contents) || ::fstat(file.Get(), &status) != 0)
    failure = errno;
  else if (executable && (status.st_mode & S_IXUSR) == 0 && ::fchmod(file.Get(), status.st_mode | S_IXUSR) != 0)
    failure = errno;
  else if (::fsync(file.Get()) != 0)
    failure = errno;
  if (!file.Close() && failure == 0) failure = errno;
  if (failure == 0 && ::renameat(directory.Get(), temporary.c_str(), directory.Get(), name.c_str()) != 0)
    failure = errno;
  if (failure != 0) {
    ::unlinkat(directory.Get(), temporary.c_str(), 0);
    return SystemReason(failure);
  }
  // The rename itself reaches the disk with the folder; a folder that cannot be synced still
  // holds the whole file.
  ::fsync(directory.Get());
  return std::nullopt;
}

}  // namespace platform
