// A zip file written front to back into a regular file, its entries given
// as deflate data (see deflate_blocks.h): each entry's local header is
// written first and its sizes and CRC put into it once the data is in.
// Entries or offsets past 4 GiB are written as Zip64, others as plain zip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ZipWriter {
 public:
  // Writes into fd (the caller's, left open), from its start.
  explicit ZipWriter(int fd) : fd_(fd) {}

  // Begins the entry name; its deflate data follows.
  void beginEntry(std::string name);
  // The next bytes of the entry's deflate data.
  void addDeflated(std::string_view bytes);
  // The next size bytes of deflate data, copied from the start of the file from.
  void copyDeflated(int from, std::uint64_t size);
  // Ends the entry, whose data was size bytes with the CRC-32 crc.
  void endEntry(std::uint32_t crc, std::uint64_t size);
  // A whole entry of data, compressed here.
  void addEntry(std::string name, std::string_view data);
  // Writes the central directory; false with errno's value in *error when
  // any write failed.
  bool finish(int* error);

 private:
  struct Entry {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t deflatedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
  };
  void put(std::string_view bytes);
  void fail(int error);

  int fd_;
  std::uint64_t offset_ = 0;
  int error_ = 0;
  std::vector<Entry> entries_;
};
