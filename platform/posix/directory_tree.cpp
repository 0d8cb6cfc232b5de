#include "platform/directory_tree.h"

#include "platform/posix/file_descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Folders are opened only as folders and never through a link.
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The deepest folders of the walk keep their descriptors; above them, folders are closed and
// opened again from their child when the walk comes back up.
constexpr std::size_t kMostOpenFolders = 32;

struct CloseDirectory {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryStream = std::unique_ptr<DIR, CloseDirectory>;

// Which folder a descriptor holds, and on which mount.
struct FolderIdentity {
  std::uint64_t mount = 0;  // 0 where the system does not tell mounts apart
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FolderIdentity&) const = default;
  bool OnSameMountAs(const FolderIdentity& other) const {
    return mount == other.mount && device == other.device;
  }
};

bool Identify(int descriptor, FolderIdentity& identity) {
  struct statx status {};
  if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &status) == 0) {
    identity.mount = (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0;
    identity.device = (std::uint64_t{status.stx_dev_major} << 32) | status.stx_dev_minor;
    identity.inode = status.stx_ino;
    return true;
  }
  struct stat plain {};
  if (::fstat(descriptor, &plain) != 0) return false;
  identity = {0, plain.st_dev, plain.st_ino};
  return true;
}

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

struct Folder {
  std::string name;  // in its parent
  DirectoryStream stream;  // null while closed to spare descriptors
  FolderIdentity identity;
  // Entries that could not be removed: skipped when the folder is read again from its start.
  std::unordered_set<std::string> stayed;

  int Descriptor() const { return ::dirfd(stream.get()); }
};

class TreeRemoval {
 public:
  TreeRemoval(FileDescriptor topParent, std::string topName)
      : topParent_(std::move(topParent)), topName_(std::move(topName)) {}

  void Run() {
    Folder top{topName_, nullptr, {}, {}};
    switch (Open(topParent_.Get(), top)) {
      case Opened::kFolder:
        break;
      case Opened::kNotAFolder:
        return;
      case Opened::kNotToEnter:
        ::unlinkat(topParent_.Get(), topName_.c_str(), AT_REMOVEDIR);
        return;
    }
    top_ = top.identity;
    folders_.push_back(std::move(top));
    Walk();
  }

 private:
  enum class Opened { kFolder, kNotAFolder, kNotToEnter };

  void Walk() {
    while (!folders_.empty()) {
      Folder& folder = folders_.back();
      const dirent* entry = ::readdir(folder.stream.get());
      if (entry == nullptr) {  // its end, or it cannot be read further
        LeaveFolder();
        continue;
      }
      if (IsDotOrDotDot(entry->d_name)) continue;
      if (!folder.stayed.empty() && folder.stayed.contains(entry->d_name)) continue;
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) {
        if (::unlinkat(folder.Descriptor(), entry->d_name, 0) == 0) continue;
        // EISDIR: it has become a folder since it was listed.
        if (errno != EISDIR) {
          folder.stayed.emplace(entry->d_name);
          continue;
        }
      }
      EnterOrRemove(entry->d_name);
    }
  }

  // `name` in the folder being read was listed as a folder, or as something unknown.
  void EnterOrRemove(std::string name) {
    Folder child{std::move(name), nullptr, {}, {}};
    const int parent = folders_.back().Descriptor();
    switch (Open(parent, child)) {
      case Opened::kFolder:
        folders_.push_back(std::move(child));
        SpareDescriptors();
        return;
      case Opened::kNotAFolder:  // a link, a file, or it has become one
        if (::unlinkat(parent, child.name.c_str(), 0) != 0) folders_.back().stayed.insert(std::move(child.name));
        return;
      case Opened::kNotToEnter:  // unreadable, or another file system: only its removal is tried
        if (::unlinkat(parent, child.name.c_str(), AT_REMOVEDIR) != 0)
          folders_.back().stayed.insert(std::move(child.name));
        return;
    }
  }

  // The folder at the end of the path is empty or as empty as it gets: remove it from its parent.
  void LeaveFolder() {
    Folder done = std::move(folders_.back());
    folders_.pop_back();
    if (folders_.empty()) {
      done.stream.reset();
      ::unlinkat(topParent_.Get(), topName_.c_str(), AT_REMOVEDIR);
      return;
    }
    Folder& parent = folders_.back();
    if (!parent.stream && !Reopen(parent, done.Descriptor())) {
      // The folder is no longer where the walk found it: the rest of the tree stays.
      folders_.clear();
      return;
    }
    done.stream.reset();
    if (::unlinkat(parent.Descriptor(), done.name.c_str(), AT_REMOVEDIR) != 0)
      parent.stayed.insert(std::move(done.name));
  }

  Opened Open(int parent, Folder& folder) {
    int descriptor;
    while ((descriptor = ::openat(parent, folder.name.c_str(), kFolderOpenFlags)) < 0) {
      if (errno == EINTR) continue;
      if ((errno == EMFILE || errno == ENFILE) && CloseOutermostFolder()) continue;
      return errno == ELOOP || errno == ENOTDIR || errno == ENOENT ? Opened::kNotAFolder : Opened::kNotToEnter;
    }
    FileDescriptor owned(descriptor);
    if (!Identify(owned.Get(), folder.identity)) return Opened::kNotToEnter;
    if (!folders_.empty() && !folder.identity.OnSameMountAs(top_)) return Opened::kNotToEnter;
    folder.stream.reset(::fdopendir(owned.Get()));
    if (!folder.stream) return Opened::kNotToEnter;
    owned.Release();
    return Opened::kFolder;
  }

  // Opens `parent` again through ".." of its child, if it is still the folder the walk left.
  bool Reopen(Folder& parent, int child) {
    int descriptor;
    while ((descriptor = ::openat(child, "..", kFolderOpenFlags)) < 0) {
      if (errno == EINTR) continue;
      if ((errno == EMFILE || errno == ENFILE) && CloseOutermostFolder()) continue;
      return false;
    }
    FileDescriptor owned(descriptor);
    FolderIdentity identity;
    if (!Identify(owned.Get(), identity) || !(identity == parent.identity)) return false;
    parent.stream.reset(::fdopendir(owned.Get()));
    if (!parent.stream) return false;
    owned.Release();
    firstOpen_ = folders_.size() - 1;
    return true;
  }

  void SpareDescriptors() {
    while (folders_.size() - firstOpen_ > kMostOpenFolders) CloseOutermostFolder();
  }

  // Closes the open folder nearest the top, unless it is the one being read.
  bool CloseOutermostFolder() {
    if (folders_.size() - firstOpen_ <= 1) return false;
    folders_[firstOpen_++].stream.reset();
    return true;
  }

  FileDescriptor topParent_;
  std::string topName_;
  FolderIdentity top_;
  std::vector<Folder> folders_;  // from the top folder down to the one being read
  std::size_t firstOpen_ = 0;    // folders_[firstOpen_] and all below it are open
};

}  // namespace

bool IsRealDirectory(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void RemoveDirectoryTree(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
  const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  if (name.empty() || IsDotOrDotDot(name)) return;

  FileDescriptor parentFolder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parentFolder.IsOpen()) return;
  TreeRemoval(std::move(parentFolder), name).Run();
}

}  // namespace platform
