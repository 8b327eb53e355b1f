#include "platform/system/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A tree laid out as cmake --install lays it out, bin/ beside lib/keihi/,
// with the file in the places each case names.
TEST(ProgramFiles, TheFileBesideTheProgramComesFirstThenTheInstalledPlace) {
  struct Case {
    const char* what;
    bool beside;
    bool installed;
    const char* expected;  // below the tree; "" for none
  };
  const Case cases[] = {
      {"build tree: beside only", true, false, "bin/keihi-pdf.so"},
      {"installed tree: lib/keihi only", false, true, "bin/../lib/keihi/keihi-pdf.so"},
      {"both: the one beside wins", true, true, "bin/keihi-pdf.so"},
      {"neither: the place beside, for the missing reason", false, false, "bin/keihi-pdf.so"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const fs::path tree = makeScratchDir("keihi-program-files");
    ASSERT_FALSE(tree.empty());
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "lib/keihi");
    if (row.beside) writeFile(tree / "bin/keihi-pdf.so", "x");
    if (row.installed) writeFile(tree / "lib/keihi/keihi-pdf.so", "x");
    EXPECT_EQ(programFile((tree / "bin").string(), "keihi-pdf.so", "../lib/keihi/keihi-pdf.so"),
              (tree / row.expected).string());
    removeScratchDir(tree);
  }
}

// A relative folder would be the current folder's: nothing is found there,
// not even when the file is in it.
TEST(ProgramFiles, ARelativeProgramFolderFindsNothing) {
  const fs::path tree = makeScratchDir("keihi-program-files");
  ASSERT_FALSE(tree.empty());
  writeFile(tree / "keihi-pdf.so", "x");
  const fs::path relative = fs::relative(tree);
  EXPECT_EQ(programFile(relative.string(), "keihi-pdf.so", "keihi-pdf.so"), "");
  EXPECT_EQ(programFile("", "keihi-pdf.so", "keihi-pdf.so"), "");
  removeScratchDir(tree);
}

// The build puts the module beside the test program too: found there.
TEST(ProgramFiles, TheBuildTreeHoldsTheModuleBesideTheProgram) {
  EXPECT_EQ(pdfModuleDirectory(), programDirectory());
}

}  // namespace
