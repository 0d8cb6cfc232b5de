/*
 * Computes a file's SHA-256 by feeding it to OpenSSL block by block, so memory use does not grow
 * with the file. HashFileSha256 returns the digest, NoFileAtPath, or a failure that carries the
 * step, the path and a reason. The checks on the file's kind come before any read, and the
 * descriptor and the digest context are freed by their owners on every return.
 */
#include "platform/file_digest.h"

#include "platform/posix/file_descriptor.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct FreeDigestContext {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, FreeDigestContext>;

std::string SystemReason(int error) { return std::system_category().message(error); }

FileReadFailure Failure(FileReadFailure::Step step, const std::string& path, std::string reason) {
  return {step, path, std::move(reason)};
}

// Whether something other than a folder is at `path` after opening it failed: then the failure
// is worth telling; otherwise there simply is no file to hash.
bool SomethingBesidesAFolderIsAt(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

FileSha256 HashFileSha256(const std::string& path) {
  // Not blocking: opening a pipe would otherwise wait for a writer before it can be refused.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.IsOpen()) {
    // Kept before the stat() below, which may overwrite errno: the reason reported must be that of
    // the failed open.
    const int error = errno;
    if (!SomethingBesidesAFolderIsAt(path)) return NoFileAtPath{};
    return Failure(FileReadFailure::Step::kOpen, path, SystemReason(error));
  }

  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return Failure(FileReadFailure::Step::kOpen, path, SystemReason(errno));
  // A folder opens read-only without an error, so it has to be recognised here too. The status
  // comes from the descriptor, so it describes the very file that will be read, even if the path
  // is replaced meanwhile.
  if (S_ISDIR(status.st_mode)) return NoFileAtPath{};
  if (!S_ISREG(status.st_mode))
    return Failure(FileReadFailure::Step::kOpen, path, "no es un archivo normal");
  ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  const DigestContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
    return Failure(FileReadFailure::Step::kRead, path, "OpenSSL no puede calcular el SHA-256");

  std::vector<unsigned char> block(kFileDigestBlockBytes);
  for (;;) {
    const ssize_t got = ::read(file.Get(), block.data(), block.size());
    if (got == 0) break;
    if (got < 0) {
      // A signal arrived before any byte was read, so nothing is lost by reading again.
      if (errno == EINTR) continue;
      return Failure(FileReadFailure::Step::kRead, path, SystemReason(errno));
    }
    // A read may fill only part of the block: just the `got` bytes are hashed, not leftovers of
    // the previous read.
    if (EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(got)) != 1)
      return Failure(FileReadFailure::Step::kRead, path, "OpenSSL no puede calcular el SHA-256");
  }

  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
    return Failure(FileReadFailure::Step::kRead, path, "OpenSSL no puede calcular el SHA-256");
  return digest;
}

}  // namespace platform
