// The fingerprint of files on disk: real files of sizes around the reading block, compared with
// what the system's sha256sum prints; paths with no file; files that are there but unreadable.

#include "app/fingerprint/digest_text.h"
#include "app/fingerprint/file_sha256.h"
#include "platform/file_digest.h"
#include "sha256sum.h"
#include "temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::kFileDigestBlockBytes;
using testing::IsEmpty;

// Bytes that differ from block to block, so that a block fed twice or left out changes the digest.
void WriteFileOfSize(const fs::path& path, std::size_t size) {
  std::mt19937 generator(static_cast<std::uint32_t>(size));
  std::vector<char> bytes(size);
  for (char& byte : bytes) byte = static_cast<char>(generator());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct SizeCase {
  const char* name;
  std::size_t size;
  bool openForWritingElsewhere = false;  // another writer holds the file open, its last bytes just added
  const char* knownDigest = nullptr;     // the digest as published for this content; nullptr: sha256sum's
};

void PrintTo(const SizeCase& sizeCase, std::ostream* out) { *out << sizeCase.name; }

class FileOfSize : public testing::TestWithParam<SizeCase> {
 protected:
  TemporaryFolder folder_{"quelvo-fingerprint-"};
};

TEST_P(FileOfSize, HashesAsSha256sumDoes) {
  const SizeCase& c = GetParam();
  const fs::path file = folder_ / "file";
  WriteFileOfSize(file, c.size);
  std::ofstream writer;
  if (c.openForWritingElsewhere) {
    writer.open(file, std::ios::binary | std::ios::app);
    writer << "more" << std::flush;
  }

  const FileSHA256 hashed = GetFileSHA256(file.string());

  EXPECT_EQ(hashed.Digest, c.knownDigest != nullptr ? std::string(c.knownDigest) : Sha256sumOf(file));
  EXPECT_THAT(hashed.Error, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileOfSize,
    testing::Values(SizeCase{"Empty", 0, false, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
                    SizeCase{"OneByte", 1}, SizeCase{"PartOfOneBlock", 1000},
                    SizeCase{"OneByteShortOfABlock", kFileDigestBlockBytes - 1},
                    SizeCase{"ExactlyOneBlock", kFileDigestBlockBytes},
                    SizeCase{"OneByteIntoTheSecondBlock", kFileDigestBlockBytes + 1},
                    SizeCase{"ExactlyFourBlocks", 4 * kFileDigestBlockBytes},
                    SizeCase{"SeveralBlocksAndAPart", 5 * kFileDigestBlockBytes + 4321},
                    SizeCase{"OpenForWritingElsewhere", 3 * kFileDigestBlockBytes, true}),
    testing::PrintToStringParamName());

// Nothing to hash: the empty digest and no error, as when the program's own file is gone.
struct NoFileCase {
  const char* name;
  fs::path (*make)(const fs::path& folder);  // the path to hash
};

void PrintTo(const NoFileCase& noFileCase, std::ostream* out) { *out << noFileCase.name; }

class NoFileAtPath : public testing::TestWithParam<NoFileCase> {};

TEST_P(NoFileAtPath, GivesTheEmptyDigestAndNoError) {
  TemporaryFolder folder("quelvo-fingerprint-");
  const fs::path path = GetParam().make(folder.Path());

  const FileSHA256 hashed = GetFileSHA256(path.string());

  EXPECT_THAT(hashed.Digest, IsEmpty());
  EXPECT_THAT(hashed.Error, IsEmpty());
  EXPECT_FALSE(hashed.Failed());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NoFileAtPath,
    testing::Values(NoFileCase{"Missing", [](const fs::path& folder) { return folder / "missing"; }},
                    NoFileCase{"Folder",
                               [](const fs::path& folder) {
                                 fs::create_directory(folder / "folder");
                                 return folder / "folder";
                               }},
                    NoFileCase{"LinkToAFolder",
                               [](const fs::path& folder) {
                                 fs::create_directory_symlink(folder, folder / "link");
                                 return folder / "link";
                               }},
                    NoFileCase{"DanglingLink",
                               [](const fs::path& folder) {
                                 fs::create_symlink(folder / "gone", folder / "link");
                                 return folder / "link";
                               }},
                    NoFileCase{"PathThroughAFile",
                               [](const fs::path& folder) {
                                 std::ofstream(folder / "file") << "x";
                                 return folder / "file" / "inside";
                               }}),
    testing::PrintToStringParamName());

// A file that is there but cannot be read: the message names it and gives the system's reason,
// and there is no digest. These cases hold for any user, root included.
TEST(FileSHA256, ReadFailureNamesTheFileAndTheReason) {
  // The process's own memory as a file: opening it works, reading at offset 0 (never mapped) fails.
  const FileSHA256 hashed = GetFileSHA256("/proc/self/mem");
  EXPECT_THAT(hashed.Digest, IsEmpty());
  EXPECT_EQ(hashed.Error, std::string("No se puede leer el archivo \"/proc/self/mem\": ") + std::strerror(EIO));
}

TEST(FileSHA256, OpenFailureNamesTheFileAndTheReason) {
  // A socket has a name in the folder but cannot be opened as a file.
  TemporaryFolder folder("quelvo-fingerprint-");
  const fs::path path = folder / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  const FileSHA256 hashed = GetFileSHA256(path.string());
  ::close(listener);

  EXPECT_THAT(hashed.Digest, IsEmpty());
  EXPECT_EQ(hashed.Error, "No se puede abrir el archivo \"" + path.string() + "\": " + std::strerror(ENXIO));
}

TEST(FileSHA256, PipeWithoutWriterIsRefusedWithoutWaiting) {
  TemporaryFolder folder("quelvo-fingerprint-");
  const fs::path path = folder / "pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

  const FileSHA256 hashed = GetFileSHA256(path.string());

  EXPECT_THAT(hashed.Digest, IsEmpty());
  EXPECT_EQ(hashed.Error, "No se puede abrir el archivo \"" + path.string() + "\": no es un archivo normal");
}

TEST(DigestText, WritesEachByteAsTwoUpperCaseDigitsInOrder) {
  const std::uint8_t bytes[] = {0x00, 0x0F, 0xA0, 0xFF, 0x5C, 0x09};
  EXPECT_EQ(DigestText(bytes), "000FA0FF5C09");
  EXPECT_EQ(DigestText({}), "");
}

}  // namespace
