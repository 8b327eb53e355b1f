#include "platform/system/shared_object_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/printing/pdf_module_abi.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The built module whole, and cut at the points where a copy that stopped
// short leaves it: inside the ELF header, inside the program headers, after
// the first page (the headers whole, the segments not), and before the
// section headers at its end. Only the whole file may be mapped.
TEST(SharedObjectCheck, OnlyAWholeSharedObjectPasses) {
  const fs::path dir = makeScratchDir("keihi-shared-object");
  ASSERT_FALSE(dir.empty());
  const std::string whole = readFile(fs::path(KEIHI_PDF_MODULE_DIR) / kPdfModuleFile);
  ASSERT_GT(whole.size(), 8192U);
  std::string notShared = whole;
  notShared[16] = 2;  // e_type ET_EXEC, little-endian: not a shared object
  struct Case {
    const char* what;
    std::string content;
    bool whole;
  };
  const Case cases[] = {
      {"the whole module", whole, true},
      {"empty", "", false},
      {"inside the ELF header", whole.substr(0, 40), false},
      {"inside the program headers", whole.substr(0, 100), false},
      {"after the first page", whole.substr(0, 4096), false},
      {"before the last byte", whole.substr(0, whole.size() - 1), false},
      {"text", "not a module\n", false},
      {"an executable's type", notShared, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const fs::path file = dir / "module.so";
    writeFile(file, row.content);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(isWholeSharedObject(fd), row.whole);
    ::close(fd);
  }
  const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_FALSE(isWholeSharedObject(folder));
  ::close(folder);
  removeScratchDir(dir);
}

}  // namespace
