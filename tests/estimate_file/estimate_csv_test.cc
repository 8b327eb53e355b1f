#include "estimate_file/estimate_csv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "estimate_file/estimate_keys.h"
#include "tests/support/refusal_text.h"

namespace {

// What the reader handed over for one row.
struct Row {
  long line = 0;
  bool refused = false;
  std::string reason;
  EstimateDocument document;
};

struct Reading {
  bool ok = false;
  std::string error;
  std::vector<Row> rows;
};

CsvRowHandler collectInto(std::vector<Row>* rows) {
  return [rows](const CsvRow& row) {
    Row copy;
    copy.line = row.line;
    copy.refused = row.document == nullptr;
    if (row.refusal) {
      // The row's own line; the text keeps the key and the reason.
      EXPECT_EQ(row.refusal->line, row.line);
      copy.reason = refusalText({0, row.refusal->key, row.refusal->reason});
    }
    if (row.document) copy.document = *row.document;
    rows->push_back(std::move(copy));
  };
}

Reading readText(std::string_view text) {
  Reading reading;
  Refusal error;
  reading.ok = readEstimateCsvText(text, collectInto(&reading.rows), &error);
  reading.error = refusalText(error);
  return reading;
}

// The same text through a pipe, a byte at a time, so that every boundary
// between reads is met.
Reading readThroughPipe(const std::string& text) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    for (const char c : text) {
      if (write(fds[1], &c, 1) != 1) break;
    }
    close(fds[1]);
  });
  Reading reading;
  Refusal error;
  reading.ok = readEstimateCsv(fds[0], collectInto(&reading.rows), &error);
  reading.error = refusalText(error);
  writer.join();
  close(fds[0]);
  return reading;
}

// Excel's "CSV UTF-8": a byte-order mark, CR LF rows, LF inside a cell,
// quotes doubled, a thousands-formatted amount quoted.
const std::string kExcelUtf8 =
    "\xEF\xBB\xBFprojectName,directCost,baseCategory,temporaryWorksCost\r\n"
    "\"第１工区, 本管 \"\"西\"\"\",\"35,000,000\",1,0\r\n"
    "\"二行の\n名前\",12000000,2,0\r\n"
    "ﾃｽﾄ 表計算,12000000,2,\"1,500\"\r\n"
    "表,abc,1,0\r\n";

// The same rows as Excel's plain "CSV" saves them in Japan: code page 932,
// no byte-order mark.
const std::string kExcelShiftJis =
    "projectName,directCost,baseCategory,temporaryWorksCost\r\n\"\x91\xE6\x82P\x8DH\x8B\xE6, "
    "\x96{\x8A\xC7 "
    "\"\"\x90\xBC\"\"\",\"35,000,000\",1,0\r\n\"\x93\xF1\x8Ds\x82\xCC\n\x96\xBC\x91O\",12000000,2,"
    "0\r\n\xC3\xBD\xC4 \x95\\\x8Cv\x8EZ,12000000,2,\"1,500\"\r\n\x95\\,abc,1,0\r\n";

void expectExcelRows(const Reading& reading) {
  ASSERT_TRUE(reading.ok) << reading.error;
  ASSERT_EQ(reading.rows.size(), 4u);
  const Row& first = reading.rows[0];
  EXPECT_EQ(first.line, 2);
  ASSERT_FALSE(first.refused) << first.reason;
  EXPECT_EQ(first.document.estimate.settings.projectName, "第１工区, 本管 \"西\"");
  EXPECT_EQ(first.document.estimate.inputs.directCost, 35000000);
  EXPECT_EQ(first.document.estimate.settings.baseCategory, 1);
  // Columns left out take their defaults.
  EXPECT_EQ(first.document.estimate.settings.safetyCategory, 2);
  EXPECT_EQ(first.document.topMargin, 1);

  // A line break in a cell is read as part of the name, which the settings
  // screen could never hold: the row is refused at the line it starts on.
  const Row& second = reading.rows[1];
  EXPECT_EQ(second.line, 3);
  EXPECT_TRUE(second.refused);
  EXPECT_EQ(second.reason, "projectName: 制御文字を含んでいます");

  const Row& third = reading.rows[2];
  EXPECT_EQ(third.line, 5);
  ASSERT_FALSE(third.refused) << third.reason;
  EXPECT_EQ(third.document.estimate.settings.projectName, "ﾃｽﾄ 表計算");
  EXPECT_EQ(third.document.estimate.inputs.directCost, 12000000);
  EXPECT_EQ(third.document.estimate.inputs.temporaryWorksCost, 1500);
  EXPECT_EQ(third.document.estimate.settings.baseCategory, 2);

  const Row& fourth = reading.rows[3];
  EXPECT_EQ(fourth.line, 6);
  EXPECT_TRUE(fourth.refused);
  EXPECT_EQ(fourth.reason, "directCost: 数として読めません");
}

TEST(EstimateCsvTest, ReadsExcelUtf8WithByteOrderMark) { expectExcelRows(readText(kExcelUtf8)); }

TEST(EstimateCsvTest, ReadsExcelShiftJis) { expectExcelRows(readText(kExcelShiftJis)); }

TEST(EstimateCsvTest, ReadsTheSameThroughAPipeAByteAtATime) {
  expectExcelRows(readThroughPipe(kExcelUtf8));
  expectExcelRows(readThroughPipe(kExcelShiftJis));
}

TEST(EstimateCsvTest, NameWithControlCharacterIsRefusedNotTheInput) {
  // A line break is a control character to the settings screen: the row is
  // read whole and refused, the next row goes on.
  const Reading reading = readText("projectName\n\"a\nb\"\nok\n");
  ASSERT_TRUE(reading.ok) << reading.error;
  ASSERT_EQ(reading.rows.size(), 2u);
  EXPECT_TRUE(reading.rows[0].refused);
  EXPECT_EQ(reading.rows[0].line, 2);
  EXPECT_FALSE(reading.rows[1].refused);
  EXPECT_EQ(reading.rows[1].line, 4);
}

TEST(EstimateCsvTest, LineBreaksAndBytesBeyondAsciiAnywhereInAField) {
  // Fields are scanned a word at a time: a break or a byte beyond ASCII is
  // found at every place of every length, and a break counts its lines.
  struct Mark {
    std::string_view text;
    long lines;  // lines it adds
    bool refused;
  } marks[] = {{"\n", 1, true},   {"\r", 1, true},   {"\r\n", 1, true},
               {"\n\r", 2, true}, {"\xFF", 0, true}, {"工", 0, false}};
  for (const Mark& mark : marks) {
    for (std::size_t size = 0; size <= 20; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        const std::string name =
            std::string(at, 'a') + std::string(mark.text) + std::string(size - at, 'b');
        // UTF-8 settled first, so that \xFF is a refused row, not Shift-JIS.
        const Reading reading =
            readText("\xEF\xBB\xBFprojectName,directCost\n\"" + name + "\",5000\nok,5000\n");
        SCOPED_TRACE(testing::Message() << "size " << size << " at " << at);
        ASSERT_TRUE(reading.ok) << reading.error;
        ASSERT_EQ(reading.rows.size(), 2u);
        EXPECT_EQ(reading.rows[0].refused, mark.refused);
        EXPECT_EQ(reading.rows[1].line, 3 + mark.lines);
      }
    }
  }
}

TEST(EstimateCsvTest, RowsRefusedWithTheirLines) {
  const Reading reading = readText(
      "directCost,baseCategory,paperLayout\n"
      "12000000,1,2\n"              // 2 good
      "\n"                          // 3 blank
      "5000,4,1\n"                  // 4
      "5000,1\n"                    // 5
      "5000,1,1,9\n"                // 6
      "\"1,2345\",1,1\n"            // 7
      "\"12,000\",,\n"              // 8 good, empty cells take defaults
      "-1e3,1.0,1.5\r\n"            // 9 good
      "1e999,1,1\r\n"               // 10
      "5000,0,1\n"                  // 11 below the lowest category
      "5000,1,0\n"                  // 12 below the lowest paper
      "\"1234,567\",1,1\n"          // 13 a first group of four digits
      "\"35,000,000.5\",3,2\r\n");  // 14 good, no line end at the very end
  ASSERT_TRUE(reading.ok) << reading.error;
  struct Expected {
    long line;
    const char* reason;  // empty when read
  } expected[] = {
      {2, ""},
      {4, "baseCategory: 1 から 3 までの整数でなければなりません"},
      {5, "列が見出しより少なくあります"},
      {6, "列が見出しより多くあります"},
      {7, "directCost: 数として読めません"},
      {8, ""},
      {9, ""},
      {10, "directCost: 数として読めません"},
      {11, "baseCategory: 1 から 3 までの整数でなければなりません"},
      {12, "paperLayout: 1 から 2 までの数でなければなりません"},
      {13, "directCost: 数として読めません"},
      {14, ""},
  };
  ASSERT_EQ(reading.rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].line);
    EXPECT_EQ(reading.rows[i].line, expected[i].line);
    EXPECT_EQ(reading.rows[i].reason, expected[i].reason);
    EXPECT_EQ(reading.rows[i].refused, *expected[i].reason != '\0');
  }
  EXPECT_EQ(reading.rows[5].document.estimate.inputs.directCost, 12000);
  EXPECT_EQ(reading.rows[5].document.estimate.settings.baseCategory, 1);
  EXPECT_EQ(reading.rows[5].document.paperLayout, 1);
  EXPECT_EQ(reading.rows[6].document.estimate.inputs.directCost, -1000);
  EXPECT_EQ(reading.rows[6].document.paperLayout, 1.5f);
  EXPECT_EQ(reading.rows[11].document.estimate.inputs.directCost, 35000000.5);
}

// CR LF is one line break, CR and LF alone one each, also with blanks
// between a CR and an LF, as an editor shows the lines; read whole and a
// byte at a time, so that a CR ends one read and its LF opens the next.
TEST(EstimateCsvTest, LinesCountedAsAnEditorShowsThem) {
  const std::string text =
      "directCost\r \n"  // 1, 2: blanks after a bare CR
      "5000\r\n"         // 3
      "\r\t\n"           // 4, 5
      "\"5\r\n0\r\"\n"   // 6 to 8: a cell with line breaks
      "5000\r"           // 9, its CR LF cut in two by the reads
      "\n"
      "1,\r\n";  // 10
  for (const Reading& reading : {readText(text), readThroughPipe(text)}) {
    ASSERT_TRUE(reading.ok) << reading.error;
    std::vector<long> lines;
    for (const Row& row : reading.rows) lines.push_back(row.line);
    EXPECT_EQ(lines, (std::vector<long>{3, 6, 9, 10}));
  }
}

// Plain numbers of every length from 1 to 15 digits, over more than one
// block, each shift of blank lines before the header moving every cell
// across the blocks' edges: the number read whole wherever a block starts
// or ends in or near it, as the rows that a block holds whole are read.
TEST(EstimateCsvTest, PlainNumbersWhereverTheBlocksCutThem) {
  std::string rows;
  std::vector<double> amounts;
  for (int i = 0; rows.size() < 70000; ++i) {
    std::string digits = std::to_string(1 + i * 7919 % 9);
    while (digits.size() < static_cast<std::size_t>(1 + i % 15)) digits += std::to_string(i % 10);
    amounts.push_back(std::stod(digits));
    rows += digits + "," + std::to_string(1 + i % 3) + "\n";
  }
  for (int shift = 0; shift < 16; ++shift) {
    const Reading reading = readText(std::string(shift, '\n') + "directCost,baseCategory\n" + rows);
    ASSERT_TRUE(reading.ok) << reading.error;
    ASSERT_EQ(reading.rows.size(), amounts.size());
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      const Row& row = reading.rows[i];
      ASSERT_FALSE(row.refused) << row.reason;
      ASSERT_EQ(row.line, shift + 2 + static_cast<long>(i));
      ASSERT_EQ(row.document.estimate.inputs.directCost, amounts[i]) << "shift " << shift;
      ASSERT_EQ(row.document.estimate.settings.baseCategory, static_cast<float>(1 + i % 3));
    }
  }
}

TEST(EstimateCsvTest, EveryRowStartsFromTheDefaults) {
  // A value of one row never leaks into the next.
  const Reading reading = readText("projectName,directCost,baseCategory\nA,5000,2\n,,3\n");
  ASSERT_TRUE(reading.ok) << reading.error;
  ASSERT_EQ(reading.rows.size(), 2u);
  EXPECT_EQ(reading.rows[1].document.estimate.settings.projectName, "");
  EXPECT_EQ(reading.rows[1].document.estimate.inputs.directCost, 0);
  EXPECT_EQ(reading.rows[1].document.estimate.settings.baseCategory, 3);
}

TEST(EstimateCsvTest, RefusesTheWholeInput) {
  struct Case {
    std::string text;
    std::string error;
    std::size_t rowsBefore;
  } cases[] = {
      {"directCost,directCost\n", "1: directCost: 列が二つあります", 0},
      {"直接工事費,directCost\n", "1: directCost: 列が二つあります", 0},
      {"directCost\n1000\n\"2000\n", "3: CSV の引用符の使い方が正しくありません", 1},
      {"directCost\n1000\n20\"00\n", "3: CSV の引用符の使い方が正しくありません", 1},
      {"projectName\n\"a\"b\n", "2: CSV の引用符の使い方が正しくありません", 0},
  };
  for (const Case& c : cases) {
    const Reading reading = readText(c.text);
    EXPECT_FALSE(reading.ok) << c.text;
    EXPECT_EQ(reading.error, c.error) << c.text;
    EXPECT_EQ(reading.rows.size(), c.rowsBefore) << c.text;
  }
}

TEST(EstimateCsvTest, UnknownHeadingListsTheHeadingsTaken) {
  const Reading reading = readText("directCost,工事名\n1000,x\n");
  EXPECT_FALSE(reading.ok);
  EXPECT_TRUE(reading.rows.empty());
  EXPECT_TRUE(
      reading.error.starts_with("1: 工事名: 知らない列です（使える列: projectName 工事名称、"
                                "projectNumber 工事番号、"))
      << reading.error;
  for (const EstimateKey& key : estimateKeys()) {
    EXPECT_NE(reading.error.find(std::string(key.name) + " " + std::string(key.label)),
              std::string::npos)
        << key.name;
  }
}

// Every key by its Japanese label reads as by its name.
TEST(EstimateCsvTest, JapaneseLabelsNameTheSameColumns) {
  std::string names, labels, values;
  int i = 0;
  for (const EstimateKey& key : estimateKeys()) {
    const std::string_view separator = i++ == 0 ? "" : ",";
    names += std::string(separator) + std::string(key.name);
    labels += std::string(separator) + std::string(key.label);
    std::string value;
    switch (key.kind) {
      case ValueKind::Text:
        value = "工事";
        break;
      case ValueKind::Category:
        value = std::to_string(key.highest);
        break;
      case ValueKind::Amount:
        value = std::to_string(1000 + i);
        break;
      case ValueKind::Paper:
        value = "2";
        break;
      case ValueKind::Margin:
        value = "4";
        break;
      case ValueKind::Date:
        value = "2026-04-01";
        break;
      case ValueKind::Revision:
        value = "2";
        break;
      case ValueKind::TaxRate:
        value = "10";
        break;
    }
    values += std::string(separator) + value;
  }
  const Reading byName = readText(names + "\n" + values + "\n");
  const Reading byLabel = readText("\xEF\xBB\xBF" + labels + "\r\n" + values + "\r\n");
  ASSERT_TRUE(byName.ok) << byName.error;
  ASSERT_TRUE(byLabel.ok) << byLabel.error;
  ASSERT_EQ(byLabel.rows.size(), 1u);
  ASSERT_FALSE(byLabel.rows[0].refused) << byLabel.rows[0].reason;
  EXPECT_EQ(byLabel.rows[0].document.estimate.settings.projectName, "工事");
  for (const EstimateKey& key : estimateKeys()) {
    EXPECT_TRUE(sameKeyValue(byLabel.rows[0].document, byName.rows[0].document, key)) << key.name;
    EXPECT_TRUE(keyGiven(byLabel.rows[0].document, key)) << key.name;
  }
  EXPECT_EQ(byLabel.rows[0].document.estimate.inputs.builtUpEnvironment, 1023);
}

// What Excel leaves in a sheet saved as CSV: empty columns past the last
// heading, rows of bare commas, blank lines; a value under no heading is
// the one thing refused.
TEST(EstimateCsvTest, PassesOverEmptyColumnsAndRows) {
  const Reading reading = readText(
      "工事名称,直接工事費,,\r\n"  // 1
      "A,5000,,\r\n"               // 2
      ",,,\r\n"                    // 3
      "\r\n"                       // 4
      "B,6000\r\n"                 // 5: shorter, but no heading is missing
      "C,7000,x,\r\n"              // 6
      " , ,　,\r\n"                // 7: blanks only
      "D,8000,,,\r\n"              // 8: one more empty cell
      "E\r\n"                      // 9
      ",,,\r\n");
  ASSERT_TRUE(reading.ok) << reading.error;
  struct Expected {
    long line;
    std::string_view reason;
  } expected[] = {{2, ""},
                  {5, ""},
                  {6, "見出しのない列に値があります（3列目）"},
                  {8, ""},
                  {9, "列が見出しより少なくあります"}};
  ASSERT_EQ(reading.rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(reading.rows[i].line, expected[i].line);
    EXPECT_EQ(reading.rows[i].reason, expected[i].reason) << expected[i].line;
  }
  EXPECT_EQ(reading.rows[1].document.estimate.inputs.directCost, 6000);
}

TEST(EstimateCsvTest, RefusesAFieldBeyondAnyNameWithoutHoldingItAll) {
  const Reading reading = readText("projectName\n\"" + std::string(200000, 'a') + "\"\n");
  EXPECT_FALSE(reading.ok);
  EXPECT_EQ(reading.error, "2: 項目が長すぎます");
}

TEST(EstimateCsvTest, InvalidUtf8AfterUtf8IsARefusedRow) {
  // A byte-order mark settles UTF-8; a row that is not UTF-8 is refused,
  // not decoded in another way.
  const Reading reading = readText("\xEF\xBB\xBFprojectName\n工事\n\xFF\xFE\n");
  ASSERT_TRUE(reading.ok) << reading.error;
  ASSERT_EQ(reading.rows.size(), 2u);
  EXPECT_FALSE(reading.rows[0].refused);
  EXPECT_EQ(reading.rows[1].reason, "projectName: UTF-8 として正しくない文字があります");
}

// Without a byte-order mark the text is UTF-8 when it reads as UTF-8, but
// not when it would read mostly as letters of other scripts and reads as
// Shift-JIS too: half-width katakana of Excel's Shift-JIS can be valid UTF-8
// by chance.
TEST(EstimateCsvTest, GuessesTheEncodingOfTextWithoutAMark) {
  struct Case {
    const char* what;
    std::string name;  // the bytes of the cell
    std::string read;
  } cases[] = {
      {"katakana that reads as Cyrillic and Greek", "\xD0\xB0\xCE\xB1", "ﾐｰﾎｱ"},
      {"katakana that reads as Latin-1 letters", "\xC3\xBD\xC4\xC3", "ﾃｽﾄﾃ"},
      {"katakana that is no UTF-8", "\xB1\xB2\xB3", "ｱｲｳ"},
      {"Shift-JIS kanji", "\x8D\x48\x8E\x96", "工事"},
      {"UTF-8 kanji", "工事", "工事"},
      {"UTF-8 with a Greek unit among kanji", "抵抗Ω計", "抵抗Ω計"},
      {"UTF-8 with signs Japanese text uses", "±5°×2÷¶§", "±5°×2÷¶§"},
      {"Cyrillic whose other reading is no Shift-JIS", "ДД", "ДД"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reading reading = readText("projectName,directCost\n" + c.name + ",5000\n");
    ASSERT_TRUE(reading.ok) << reading.error;
    ASSERT_EQ(reading.rows.size(), 1u);
    EXPECT_EQ(reading.rows[0].document.estimate.settings.projectName, c.read)
        << reading.rows[0].reason;
  }
}

TEST(EstimateCsvTest, EmptyInputHasNoRows) {
  for (const char* text : {"", "\xEF\xBB\xBF", "directCost\r\n"}) {
    const Reading reading = readText(text);
    EXPECT_TRUE(reading.ok) << reading.error;
    EXPECT_TRUE(reading.rows.empty());
  }
}

}  // namespace
