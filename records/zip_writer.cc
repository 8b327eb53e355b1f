/*
 * Streams zip entries into a file descriptor, going back only to fill in what a local header could
 * not know in advance. An entry runs through beginEntry, any number of addDeflated and
 * copyDeflated calls, and endEntry; addEntry does all of this for data in memory, and finish comes
 * last, once. offset_ counts the bytes written and so gives each entry's place, while entries_
 * keeps what the central directory repeats. The first error stays in error_, stops all further
 * writing and is reported by finish alone.
 */
#include "records/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "records/deflate_blocks.h"

namespace {

// The records of the zip format (APPNOTE 4.3.7, 4.3.12, 4.3.14 to 4.3.16,
// 4.5.3).
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
// The local header keeps room for the Zip64 sizes, as an entry's size is
// known only after it; an entry that needs none fills the room with an
// extra field of this id, which readers skip as one they do not know.
constexpr std::uint16_t kPaddingExtra = 0x4b48;
constexpr std::uint16_t kExtraSize = 20;  // id, length, two 64-bit sizes
constexpr std::uint16_t kVersionPlain = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
constexpr std::uint64_t kLocalSizeOffset = 14;  // crc, then both sizes
constexpr std::size_t kCopyBuffer = 1 << 20;

// value in bytes bytes, lowest first (zeros past its eighth).
void le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    // Shifting a 64-bit value by 64 or more is undefined, hence the test; the 12- and 16-byte runs
    // of zeros in the local header rely on it.
    out.push_back(static_cast<char>(i < 8 ? value >> (8 * i) & 0xFF : 0));
  }
}

// 0xFFFFFFFF itself is the mark for a value held in the Zip64 field, so a size equal to it needs
// Zip64 already.
bool needsZip64(std::uint64_t size) { return size >= kMax32; }

}  // namespace

void ZipWriter::fail(int error) {
  // Later errors do not replace the first. A 0, as after a short pwrite that set no errno, becomes
  // EIO, since 0 in error_ means success.
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

// write may take only part of the bytes, so the rest is offered again and offset_ moves by what
// went out. A result of 0 is taken as a full disk, as repeating it might never end.
void ZipWriter::put(std::string_view bytes) {
  while (!bytes.empty() && error_ == 0) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : ENOSPC);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset_ += static_cast<std::uint64_t>(n);
  }
}

void ZipWriter::beginEntry(std::string name) {
  Entry entry;
  entry.name = std::move(name);
  // Taken before the header is written, so it points at the signature; endEntry and the central
  // directory count from there.
  entry.offset = offset_;
  std::string header;
  le(header, kLocalSignature, 4);
  le(header, kVersionZip64, 2);
  le(header, kUtf8Names, 2);
  le(header, kDeflated, 2);
  le(header, 0, 2);  // time
  le(header, kDosDate, 2);
  le(header, 0, 12);  // crc and sizes, put in by endEntry
  le(header, entry.name.size(), 2);
  le(header, kExtraSize, 2);
  header += entry.name;
  le(header, kPaddingExtra, 2);
  le(header, kExtraSize - 4, 2);
  le(header, 0, kExtraSize - 4);
  put(header);
  entries_.push_back(std::move(entry));
}

void ZipWriter::addDeflated(std::string_view bytes) {
  put(bytes);
  entries_.back().deflatedSize += bytes.size();
}

// Reads through an offset of its own, leaving from's file position alone, but writes at fd_'s
// position, which has to agree with offset_.
void ZipWriter::copyDeflated(int from, std::uint64_t size) {
  // In the kernel where it can (both files on one file system).
  loff_t in = 0;
  while (in < static_cast<loff_t>(size) && error_ == 0) {
    const ssize_t n =
        copy_file_range(from, &in, fd_, nullptr,
                        static_cast<std::size_t>(size - static_cast<std::uint64_t>(in)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Here the kernel cannot do the copy, or the source gave nothing. in stands after the bytes
      // already copied, and the loop below goes on from there; a source that is too short ends
      // there as EIO.
      if (n == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        break;
      fail(errno);
      return;
    }
    offset_ += static_cast<std::uint64_t>(n);
    entries_.back().deflatedSize += static_cast<std::uint64_t>(n);
  }
  std::string buffer(kCopyBuffer, '\0');
  auto at = static_cast<std::uint64_t>(in);
  while (at < size && error_ == 0) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBuffer, size - at));
    const ssize_t n = pread(from, buffer.data(), want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : EIO);
      return;
    }
    addDeflated(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    at += static_cast<std::uint64_t>(n);
  }
}

void ZipWriter::endEntry(std::uint32_t crc, std::uint64_t size) {
  Entry& entry = entries_.back();
  entry.crc = crc;
  entry.size = size;
  // One large size moves both into the extra field, as a local header's Zip64 field has to hold
  // both, the uncompressed one first.
  const bool zip64 = needsZip64(entry.size) || needsZip64(entry.deflatedSize);
  std::string fields;
  le(fields, entry.crc, 4);
  le(fields, zip64 ? kMax32 : entry.deflatedSize, 4);
  le(fields, zip64 ? kMax32 : entry.size, 4);
  std::string extra;
  le(extra, zip64 ? kZip64Extra : kPaddingExtra, 2);
  le(extra, kExtraSize - 4, 2);
  le(extra, zip64 ? entry.size : 0, 8);
  le(extra, zip64 ? entry.deflatedSize : 0, 8);
  std::string version;
  le(version, zip64 ? kVersionZip64 : kVersionPlain, 2);
  // pwrite leaves the file position at the end, where the next entry is to go on.
  const auto patch = [&](const std::string& bytes, std::uint64_t at) {
    if (error_ == 0 && pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at)) !=
                           static_cast<ssize_t>(bytes.size())) {
      fail(errno);
    }
  };
  // In the local header the version is at 4, the CRC and sizes at 14, and the name at 30 with the
  // extra field behind it: for xl/styles.xml, 13 bytes long, the extra field is at 43 from the
  // entry's start.
  patch(version, entry.offset + 4);
  patch(fields, entry.offset + kLocalSizeOffset);
  patch(extra, entry.offset + 30 + entry.name.size());
}

void ZipWriter::addEntry(std::string name, std::string_view data) {
  beginEntry(std::move(name));
  DeflatedBlock block;
  // After a failure the calls below write nothing, and finish reports it.
  if (!deflateBlock(data, true, &block)) fail(ENOMEM);
  addDeflated(block.bytes);
  endEntry(block.crc, block.size);
}

bool ZipWriter::finish(int* error) {
  const std::uint64_t directoryOffset = offset_;
  std::string directory;
  for (const Entry& entry : entries_) {
    const bool bigSizes = needsZip64(entry.size) || needsZip64(entry.deflatedSize);
    const bool farOffset = needsZip64(entry.offset);
    std::string extra;
    // Unlike the local header, the directory's field holds just the values whose 32-bit places
    // carry the mark, in this order: a small entry that starts past 4 GiB has 8 bytes here, its
    // offset alone.
    if (bigSizes || farOffset) {
      le(extra, kZip64Extra, 2);
      le(extra, (bigSizes ? 16 : 0) + (farOffset ? 8 : 0), 2);
      if (bigSizes) {
        le(extra, entry.size, 8);
        le(extra, entry.deflatedSize, 8);
      }
      if (farOffset) le(extra, entry.offset, 8);
    }
    const std::uint16_t version = extra.empty() ? kVersionPlain : kVersionZip64;
    le(directory, kCentralSignature, 4);
    le(directory, version, 2);  // made by: MS-DOS attributes
    le(directory, version, 2);
    le(directory, kUtf8Names, 2);
    le(directory, kDeflated, 2);
    le(directory, 0, 2);
    le(directory, kDosDate, 2);
    le(directory, entry.crc, 4);
    le(directory, bigSizes ? kMax32 : entry.deflatedSize, 4);
    le(directory, bigSizes ? kMax32 : entry.size, 4);
    le(directory, entry.name.size(), 2);
    le(directory, extra.size(), 2);
    le(directory, 0, 2);  // comment
    le(directory, 0, 2);  // disk
    le(directory, 0, 2);  // internal attributes
    le(directory, 0, 4);  // external attributes
    le(directory, farOffset ? kMax32 : entry.offset, 4);
    directory += entry.name;
    directory += extra;
  }
  put(directory);
  // Taken once the directory is out: this is where the Zip64 end record starts, which the locator
  // has to name.
  const std::uint64_t zip64EndOffset = offset_;
  // The plain end record counts entries in 16 bits, with 0xFFFF as the mark, so 65534 entries are
  // the most it can state.
  const bool zip64End =
      needsZip64(directoryOffset) || needsZip64(directory.size()) || entries_.size() >= 0xFFFF;
  std::string end;
  if (zip64End) {
    le(end, kZip64EndSignature, 4);
    // The record's length without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    le(end, 44, 8);
    le(end, kVersionZip64, 2);
    le(end, kVersionZip64, 2);
    le(end, 0, 4);
    le(end, 0, 4);
    le(end, entries_.size(), 8);
    le(end, entries_.size(), 8);
    le(end, directory.size(), 8);
    le(end, directoryOffset, 8);
    // The locator has to stand directly before the plain end record, where readers look for it.
    le(end, kZip64LocatorSignature, 4);
    le(end, 0, 4);
    le(end, zip64EndOffset, 8);
    le(end, 1, 4);
  }
  le(end, kEndSignature, 4);
  le(end, 0, 4);  // disks
  // With Zip64 the counts, size and offset all carry the mark, even those that would fit, which
  // sends readers to the Zip64 record.
  le(end, zip64End ? 0xFFFF : entries_.size(), 2);
  le(end, zip64End ? 0xFFFF : entries_.size(), 2);
  le(end, zip64End ? kMax32 : directory.size(), 4);
  le(end, zip64End ? kMax32 : directoryOffset, 4);
  le(end, 0, 2);  // comment
  put(end);
  *error = error_;
  return error_ == 0;
}
