// ISA-L's deflate, inflate and CRC-32 and zlib's joining of CRC-32s: the
// libraries of the workbooks alone, loaded by name the first time a block
// is compressed, not linked. Every other run of keihi, the screens first,
// starts without mapping them, which cost each start about a quarter of a
// millisecond.
#pragma once

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <string>

struct DeflateLibrary {
  decltype(&::isal_deflate_init) initStream = nullptr;
  decltype(&::isal_deflate_reset) resetStream = nullptr;
  decltype(&::isal_deflate) deflateStream = nullptr;
  decltype(&::isal_inflate_init) initInflate = nullptr;
  decltype(&::isal_inflate) inflateStream = nullptr;
  decltype(&::crc32_gzip_refl) crc32 = nullptr;
  decltype(&::crc32_combine64) crc32Combine = nullptr;
};

// The functions, loaded once for every thread; nullptr when a library or a
// function of it is not there, with what is missing in *missing (the
// library's name, and the function's).
const DeflateLibrary* deflateLibrary(std::string* missing = nullptr);
