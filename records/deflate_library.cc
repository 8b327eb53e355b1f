/*
 * Resolves the ISA-L and zlib functions by name at run time into one table of pointers. The first
 * name not found is recorded, and an empty record is what marks the table complete, so a caller
 * gets all the functions or none.
 */
#include "records/deflate_library.h"

#include <dlfcn.h>

namespace {

struct Loaded {
  DeflateLibrary functions;
  bool complete = false;
  std::string missing;
};

// Never closed: the functions stay valid until the process ends.
void* openLibrary(const char* name, std::string* missing) {
  // RTLD_NOW makes an unresolvable symbol fail here rather than in a later call.
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && missing->empty()) *missing = name;
  return handle;
}

template <typename Function>
void find(void* library, const char* libraryName, const char* name, Function* function,
          std::string* missing) {
  // openLibrary has already put a name in *missing, so the lookups may follow a failed open
  // unchecked.
  if (library == nullptr) return;
  *function = reinterpret_cast<Function>(::dlsym(library, name));
  if (*function == nullptr && missing->empty()) *missing = std::string(libraryName) + " " + name;
}

Loaded load() {
  Loaded loaded;
  DeflateLibrary& f = loaded.functions;
  std::string& missing = loaded.missing;
  void* isal = openLibrary(KEIHI_ISAL_SONAME, &missing);
  find(isal, KEIHI_ISAL_SONAME, "isal_deflate_init", &f.initStream, &missing);
  find(isal, KEIHI_ISAL_SONAME, "isal_deflate_reset", &f.resetStream, &missing);
  find(isal, KEIHI_ISAL_SONAME, "isal_deflate", &f.deflateStream, &missing);
  find(isal, KEIHI_ISAL_SONAME, "isal_inflate_init", &f.initInflate, &missing);
  find(isal, KEIHI_ISAL_SONAME, "isal_inflate", &f.inflateStream, &missing);
  find(isal, KEIHI_ISAL_SONAME, "crc32_gzip_refl", &f.crc32, &missing);
  void* zlib = openLibrary(KEIHI_ZLIB_SONAME, &missing);
  find(zlib, KEIHI_ZLIB_SONAME, "crc32_combine64", &f.crc32Combine, &missing);
  loaded.complete = missing.empty();
  return loaded;
}

}  // namespace

const DeflateLibrary* deflateLibrary(std::string* missing) {
  // Threads that race here wait for one load; its outcome is kept, so a failure is not retried.
  static const Loaded loaded = load();
  if (!loaded.complete) {
    if (missing != nullptr) *missing = loaded.missing;
    return nullptr;
  }
  return &loaded.functions;
}
