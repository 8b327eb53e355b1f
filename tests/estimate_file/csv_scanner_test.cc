#include "estimate_file/csv_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/csv_events.h"

namespace {

// Block sizes around the scanner's 64-byte marks and the reader's 64 KiB.
constexpr std::size_t kBlocks[] = {1, 2, 3, 5, 16, 63, 64, 65, 127, 4096, 65536};

void expectSameAsLibcsv(const std::string& input, const std::string& what) {
  for (const std::size_t block : kBlocks) {
    ASSERT_EQ(scannerEvents(input, block), libcsvEvents(input, block))
        << what << " in blocks of " << block;
  }
  ASSERT_EQ(scannerEvents(input, input.size() + 1), libcsvEvents(input, input.size() + 1)) << what;
}

struct Case {
  std::string input;
  std::string events;  // whole, in one block
};

// The rules themselves, as events of one block (with libcsv's too).
const Case kCases[] = {
    {"", "E"},
    {"a,b\n", "F1:aF1:bR10P0E"},
    {"a,b", "F1:aP1F1:bR-1E"},
    {"a,b,", "F1:aF1:bP0F0:R-1E"},
    {"a\r\nb\r", "F1:aR13R10F1:bR13P0E"},
    {"\n\n a \n", "R10R10F1:aR10P0E"},
    {"  \t\n,\n", "R10F0:F0:R10P0E"},
    {" a b ,\t c\t", "F3:a bP2F1:cR-1E"},
    {"a\t,\tb \n", "F1:aF1:bR10P0E"},
    {"\"a,b\n\",c\n", "F4:a,b\nF1:cR10P0E"},
    {"\"say \"\"hi\"\"\"\n", "F8:say \"hi\"R10P0E"},
    {"\"\"\"\"", "P2F1:\"R-1E"},
    {"  \"q\"  ,x\n", "F1:qF1:xR10P0E"},
    {"\"q\"  ", "P4F1:qR-1E"},
    {"\"\",\"\"\n", "F0:F0:R10P0E"},
    {"ab\"c\n", "X0@2"},
    {"\"a\"b\n", "X0@3"},
    {"\"a\" \"b\n", "X0@4"},
    {"\"open", "P4E!"},
    {"\"open\"\"", "P5E!"},
    {"a\rb\n\r\n", "F1:aR13F1:bR10R13R10P0E"},
    {"\xEF\xBB\xBF名前,\x8D\x48\n", "F9:\xEF\xBB\xBF名前F2:\x8D\x48R10P0E"},
};

TEST(CsvScannerTest, FindsCellsAndRowsByTheRules) {
  for (const Case& c : kCases) {
    EXPECT_EQ(scannerEvents(c.input, c.input.size() + 1), c.events) << c.input;
    expectSameAsLibcsv(c.input, c.input);
  }
}

// Cells longer than the marks' 64 bytes and than a block, quoted and not,
// with the separators inside quotes on both sides of a block's end.
TEST(CsvScannerTest, LongCellsAcrossMarksAndBlocks) {
  const std::string longPlain(200, 'x');
  const std::string longQuoted =
      "\"" + std::string(150, 'y') + ",\n\r" + std::string(90, 'z') + "\"";
  std::string doubled = "\"";
  for (int i = 0; i < 70; ++i) doubled += "ab\"\"";
  doubled += "\"";
  const std::string inputs[] = {
      longPlain + "," + longPlain + "\n" + longPlain,
      longQuoted + "," + longQuoted + "\r\n" + longQuoted,
      doubled + "\n" + doubled + "   ,  " + longPlain + "   \n",
      std::string(100, ' ') + longQuoted + std::string(100, '\t') + "\n",
      longPlain + "\"" + longPlain,
      longQuoted + std::string(70, ' ') + "x",
  };
  for (const std::string& input : inputs) expectSameAsLibcsv(input, input.substr(0, 40));
  EXPECT_EQ(scannerEvents(longPlain + "\n", 64), "P64P128P192F200:" + longPlain + "R10P0E");
}

// Every kept input of every fuzz target, the Excel exports among them.
TEST(CsvScannerTest, SameAsLibcsvOnEveryFuzzSeed) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(KEIHI_SOURCE_DIR) / "fuzz" / "corpus")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    expectSameAsLibcsv(input, entry.path().string());
    ++seeds;
  }
  EXPECT_GT(seeds, 20);
}

// Texts of the bytes that matter, drawn at random (the same every run).
TEST(CsvScannerTest, SameAsLibcsvOnDrawnTexts) {
  constexpr char kAlphabet[] = {',', '"', '\n', '\r', ' ', '\t', 'a', '7', '\xE5', '\x82'};
  std::mt19937 draw(24);
  for (int i = 0; i < 3000; ++i) {
    std::string input(draw() % 300, ' ');
    // Mostly plain bytes, as in real rows, so that long cells and rows occur.
    for (char& c : input) c = draw() % 3 == 0 ? kAlphabet[draw() % std::size(kAlphabet)] : 'b';
    expectSameAsLibcsv(input, "drawn text " + std::to_string(i));
  }
}

}  // namespace
