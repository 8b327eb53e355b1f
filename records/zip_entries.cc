/*
 * Lists a zip file's entries from its central directory, without reading the entries' data. The
 * file's tail is searched backwards for the end record, which gives the directory's place, size
 * and count; the directory is then read whole and walked record by record. Entries found before a
 * bad record stay in the list, so it is complete only when the result is true.
 */
#include "records/zip_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// The records of the zip format (APPNOTE 4.3.12 and 4.3.16).
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kMaxComment = 0xFFFF;

// Lowest byte first, for up to 4 bytes: 50 4b 01 02 gives 0x02014b50.
std::uint32_t le(const unsigned char* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// pread may return less than asked, so it is repeated for the rest; reaching the end of the file
// first is a failure.
bool readAt(int fd, std::uint64_t offset, std::size_t size, std::string* out) {
  out->resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out->data() + done, size - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool readDirectory(int fd, std::vector<ZipEntry>* entries) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || static_cast<std::size_t>(status.st_size) < kEndSize) return false;
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  // Only a comment of at most 65535 bytes can follow the 22-byte end record, so it starts within
  // the last 65557 bytes.
  const std::size_t tail =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndSize + kMaxComment));
  std::string bytes;
  if (!readAt(fd, fileSize - tail, tail, &bytes)) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The end record is the last one with its signature.
  std::size_t end = tail - kEndSize + 1;
  // end starts one past the last place where a whole record fits, as the loop steps down before it
  // looks.
  do {
    --end;
  } while (end > 0 && le(data + end, 4) != kEndSignature);
  // The loop also stops at 0 without a match, so the signature is tested once more.
  if (le(data + end, 4) != kEndSignature) return false;
  const std::uint32_t count = le(data + end + 10, 2);
  const std::uint32_t directorySize = le(data + end + 12, 4);
  const std::uint32_t directoryOffset = le(data + end + 16, 4);
  // Added in 64 bits, as a 32-bit sum could wrap round and pass.
  if (std::uint64_t{directoryOffset} + directorySize > fileSize) return false;
  std::string directory;
  if (!readAt(fd, directoryOffset, directorySize, &directory)) return false;
  const auto* at = reinterpret_cast<const unsigned char*>(directory.data());
  std::size_t pos = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (pos + kEntrySize > directory.size() || le(at + pos, 4) != kEntrySignature) return false;
    const std::size_t nameSize = le(at + pos + 28, 2);
    const std::size_t extraSize = le(at + pos + 30, 2);
    const std::size_t commentSize = le(at + pos + 32, 2);
    if (pos + kEntrySize + nameSize > directory.size()) return false;
    ZipEntry entry;
    entry.size = le(at + pos + 24, 4);
    entry.name.assign(directory, pos + kEntrySize, nameSize);
    entries->push_back(std::move(entry));
    pos += kEntrySize + nameSize + extraSize + commentSize;
  }
  return true;
}

}  // namespace

bool readZipEntries(const std::string& path, std::vector<ZipEntry>* entries) {
  entries->clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = readDirectory(fd, entries);
  close(fd);
  return ok;
}
