// The workbook's rows taken in each of the ways its callers hand them over
// (one estimate at a time, rows made apart, rows of runs compressed at
// once, the runs crossing the end of a sheet) read back by an independent
// reader (openpyxl) as the same cells in the same sheets, the sheets going
// on after their last row.
#include "records/results_workbook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "calc/formula_texts.h"
#include "calc/result_fields.h"
#include "estimate_file/estimate_csv.h"
#include "tests/support/command_output.h"
#include "tests/support/scratch_dir.h"

namespace {

// Sheets of 3 rows below their heading.
constexpr std::uint32_t kLastRow = 4;

EstimateDocument calculated(int i) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.settings.projectName = "工事 <" + std::to_string(i) + "> & 第２工区";
  // From small amounts (minimums, limit flags) to large ones.
  document.estimate.inputs.directCost = 1000.0 * (1 + i * i * i * 997);
  calculateEstimate(document.estimate);
  return document;
}

// How the rows reach the workbook: each estimate whole (addRecord), or
// made apart and taken (appendRows, addRows), in runs of these many
// estimates compressed at once (finishPiece); no runs: each taken as made.
struct Delivery {
  const char* name;
  bool whole;
  std::vector<int> runs;
};

// Every sheet's title and rows as openpyxl reads them.
std::string readBack(const std::string& path) {
  const std::optional<std::string> text =
      run("/usr/bin/python3 -c 'import sys, openpyxl\n"
          "for sheet in openpyxl.load_workbook(sys.argv[1]).worksheets:\n"
          "    print(\"#\", sheet.title)\n"
          "    for row in sheet.iter_rows(values_only=True): print(repr(row))' " +
          path);
  return text.value_or("(unreadable)");
}

class ResultsWorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) {
      GTEST_SKIP() << "no python3-openpyxl";
    }
    dir_ = makeScratchDir("results_workbook_test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) removeScratchDir(dir_);
  }

  std::string pathOf(const Delivery& delivery) const {
    return (dir_ / (std::string(delivery.name) + ".xlsx")).string();
  }

  // Ten estimates and a refusal, delivered so; the workbook read back.
  std::string write(const Delivery& delivery) {
    const std::string path = pathOf(delivery);
    ResultsWorkbook workbook;
    std::string error;
    EXPECT_TRUE(workbook.open(path, dir_.string(), HeadingLanguage::Japanese, &error, kLastRow))
        << error;
    std::vector<EstimateDocument> documents(10);
    for (int i = 0; i < 10; ++i) documents[i] = calculated(i);
    const auto source = [](int i) { return "t.csv:" + std::to_string(i + 2); };
    if (delivery.whole) {
      for (int i = 0; i < 10; ++i) workbook.addRecord(source(i), documents[i]);
    } else if (delivery.runs.empty()) {
      for (int i = 0; i < 10; ++i) {
        std::string rows;
        workbook.appendRows(rows, source(i), documents[i]);
        workbook.addRows(rows);
      }
    } else {
      int next = 0;
      for (const int count : delivery.runs) {
        std::string records;
        std::vector<std::size_t> ends;
        for (int i = next; i < next + count; ++i) {
          workbook.appendRows(records, source(i), documents[i]);
          ends.push_back(records.size());
        }
        next += count;
        workbook.finishPiece(records, ends);
        EXPECT_EQ(ends.size(), 1U) << "the run as one record";
        workbook.addRows(records);
      }
    }
    workbook.addRefusal("t.csv:12", "直接工事費: 数として読めません");
    EXPECT_TRUE(workbook.close(&error)) << error;
    return readBack(path);
  }

  std::filesystem::path dir_;
};

TEST_F(ResultsWorkbookTest, EveryDeliveryGivesTheSameSheets) {
  const std::string whole = write({"whole", true, {}});
  // Three rows a sheet: 結果 and 計算根拠 go on three times each.
  for (const char* title : {"# 結果\n", "# 結果 (2)\n", "# 結果 (3)\n", "# 結果 (4)\n",
                            "# 計算根拠\n", "# 計算根拠 (4)\n", "# 読めなかった行\n"}) {
    EXPECT_NE(whole.find(title), std::string::npos) << title << " in\n" << whole;
  }
  EXPECT_EQ(whole.find("(5)"), std::string::npos) << whole;
  EXPECT_NE(whole.find("'工事 <9> & 第２工区'"), std::string::npos) << whole;
  const Delivery deliveries[] = {
      {"apart", false, {}},
      {"one-run", false, {10}},
      {"runs-within-sheets", false, {3, 3, 3, 1}},
      // Runs that cross a sheet's end, one of them two ends.
      {"runs-across", false, {2, 5, 1, 2}},
      {"runs-across-once", false, {2, 3, 4, 1}},
      {"single-runs", false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Delivery& delivery : deliveries) {
    EXPECT_EQ(write(delivery), whole) << delivery.name;
  }
}

// The formula texts go in as shared strings: the table read back is the
// calculation's list, in its order, and each row of 計算根拠 names the
// texts its estimate's items gave, whichever way the rows came.
TEST_F(ResultsWorkbookTest, FormulaTextsReadBackFromTheSharedStrings) {
  std::string listed;
  for (const std::string_view text : formulaTexts()) listed.append(text).append("\n");
  std::string formulas;
  for (int i = 0; i < 10; ++i) {
    const EstimateDocument document = calculated(i);
    for (const ResultField& field : resultFields()) {
      if (field.kind == ResultKind::Item) {
        formulas.append((document.estimate.results.*field.item).formulaText).append("|");
      }
    }
    formulas += "\n";
  }
  for (const Delivery& delivery :
       {Delivery{"shared-whole", true, {}}, Delivery{"shared-runs", false, {2, 5, 1, 2}}}) {
    write(delivery);
    const std::optional<std::string> table =
        run("/usr/bin/python3 -c 'import sys, zipfile\n"
            "from openpyxl.reader.strings import read_string_table\n"
            "sys.stdout.reconfigure(encoding=\"utf-8\")\n"
            "with zipfile.ZipFile(sys.argv[1]) as book:\n"
            "    for text in read_string_table(book.open(\"xl/sharedStrings.xml\")):"
            " print(text)' " +
            pathOf(delivery));
    EXPECT_EQ(table.value_or("(unreadable)"), listed) << delivery.name;
    const std::optional<std::string> cells =
        run("/usr/bin/python3 -c 'import sys, openpyxl\n"
            "sys.stdout.reconfigure(encoding=\"utf-8\")\n"
            "for sheet in openpyxl.load_workbook(sys.argv[1]).worksheets:\n"
            "    if not sheet.title.startswith(\"計算根拠\"): continue\n"
            "    for row in list(sheet.iter_rows())[1:]:\n"
            "        assert all(c.data_type == \"s\" for c in row[2:] if c.value is not None)\n"
            "        print(\"\".join((c.value or \"\") + \"|\" for c in row[2:]))' " +
            pathOf(delivery));
    EXPECT_EQ(cells.value_or("(unreadable)"), formulas) << delivery.name;
  }
}

}  // namespace
