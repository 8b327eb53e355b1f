// The entries of a zip file as its central directory lists them, read to
// make sure a workbook holds all that was written into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntry {
  std::string name;
  std::uint64_t size = 0;  // uncompressed
};

// Reads the central directory at the end of the zip file at path; false
// when the file is no whole zip file (no end record, a directory cut
// short). Zip64 is not read: such a file is not whole to this reader.
bool readZipEntries(const std::string& path, std::vector<ZipEntry>* entries);
