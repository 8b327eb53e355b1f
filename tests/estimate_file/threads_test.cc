// Eight threads at once through everything a server would call for an
// estimate: the field rules, CSV reading (names beyond ASCII, Shift-JIS
// input), the calculation, the CSV records in both encodings, JSON, the
// estimate file's text read back, and the printed report. Each thread's
// bytes must equal those of one thread alone; under ThreadSanitizer (the
// tsan preset) a shared state without synchronisation is reported too.

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "calc/calculation.h"
#include "estimate_file/calculate_document.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_toml.h"
#include "estimate_file/field_rules.h"
#include "output/report.h"
#include "platform/text/sjis.h"
#include "records/results_csv.h"
#include "records/results_json.h"
#include "tests/support/recording_printer.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 3;

// Rows of every category, the tiers, a refused row, names that need the
// code-page check (each thread meets them first in its own memo).
std::string estimatesCsv() {
  std::string csv =
      "projectName,directCost,baseCategory,transportCategory,safetyCategory,"
      "environmentCategory,temporaryWorksCost,paperLayout,topMargin\n";
  const char* names[] = {"市道１号線 第２工区", "推進工事", "\"工区, 東\"", "ｱｲｳ ¥‾", "下水道"};
  for (int i = 0; i < 24; ++i) {
    csv += names[i % 5];
    csv += ',' + std::to_string(1000 + i * 37'000'013 % 900'000'000);
    csv += ',' + std::to_string(1 + i % 3) + ',' + std::to_string(1 + i / 3 % 3);
    csv += ',' + std::to_string(1 + i % 2) + ',' + std::to_string(1 + i / 7 % 3);
    csv += ",\"" + std::to_string(i * 12'345) + "\",1D0," + std::to_string(1 + i % 5) + "\n";
  }
  csv += "絵文字😀,5000,1,1,1,1,0,1,1\n";  // refused: not in code page 932
  csv += "低い,999,1,1,1,1,0,1,1\n";      // refused by the calculation
  return csv;
}

// Everything one pass writes, as one text.
std::string onePass(const std::string& csv, const std::string& shiftJisCsv) {
  std::string out;
  const auto takeRow = [&out](const CsvRow& row) {
    if (row.document == nullptr) {
      out += formatRefusal("in.csv", *row.refusal) + "\n";
      return;
    }
    EstimateDocument& document = *row.document;
    Refusal refusal;
    if (!calculateDocument(document, &refusal)) {
      refusal.line = row.line;
      out += formatRefusal("in.csv", refusal) + "\n";
      return;
    }
    const std::string source = "in.csv:" + std::to_string(row.line);
    appendResultsCsvRecord(out, source, document, CsvEncoding::Utf8);
    appendResultsCsvRecord(out, source, document, CsvEncoding::Cp932);
    appendResultsJson(out, source, document);
    const std::string toml = formatEstimateToml(document);
    EstimateDocument again;
    Refusal error;
    out += parseEstimateToml(toml, &again, &error) ? toml : formatRefusal("toml", error);
    RecordingPrinter printer;
    printReport(document.estimate, {}, printer);
    out += printer.received;
  };
  for (const std::string* text : {&csv, &shiftJisCsv}) {
    Refusal error;
    if (!readEstimateCsvText(*text, takeRow, &error)) out += formatRefusal("in.csv", error);
  }
  for (const char* name : {"工事", "\t工事", "😀", "ｱ"})
    out += std::string(nameRefusal(name)) + "\n";
  return out;
}

TEST(Threads, EightAtOnceWriteWhatOneWrites) {
  const std::string csv = estimatesCsv();
  // The same rows as Excel in Japan saves them, the refused one left out.
  const std::string shiftJisCsv =
      encodeSjis(csv.substr(0, csv.find("絵文字"))).value_or("not encodable");

  // The threads go first, so that they meet every character and conversion
  // of this process for the first time together; one thread's pass after
  // them is what each must have written.
  std::vector<std::string> written(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();  // all begin together, so that they overlap
      for (int round = 0; round < kRounds; ++round) {
        const std::string out = onePass(csv, shiftJisCsv);
        if (round == 0 || out != written[t]) written[t] += out;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const std::string expected = onePass(csv, shiftJisCsv);
  ASSERT_NE(expected.find("推進工事"), std::string::npos);
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(written[t] == expected) << "thread " << t;
}

}  // namespace
