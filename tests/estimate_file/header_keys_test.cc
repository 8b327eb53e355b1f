// The keys of the estimate header and the tax rate: how a CSV field and an
// estimate file give them, what is refused and why, and how they are
// written back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/calculation.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_keys.h"
#include "estimate_file/estimate_toml.h"
#include "platform/text/japanese_date.h"
#include "records/results_csv.h"

namespace {

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One CSV field for one key: what it stores (as keyValueText writes it),
// or why it is refused. needsEras: the case reads the ja_JP era data.
struct FieldCase {
  const char* key;
  std::string field;
  std::string stored;       // when taken; empty: left unset
  std::string_view reason;  // empty: taken
  bool needsEras = false;
};

constexpr std::string_view kUnreadableDate =
    "日付として読めません（2026-04-01 か 令和8年4月1日 の形で書きます）";
constexpr std::string_view kNoSuchDay = "暦にない日付です";
constexpr std::string_view kOutsideEra = "その元号の期間にない日付です";

TEST(HeaderKeysTest, CsvFieldsTakenOrRefused) {
  const FieldCase cases[] = {
      // Dates: ISO, as a spreadsheet saves them, and in the era.
      {"periodStart", "2026-04-01", "2026-04-01", ""},
      {"periodStart", " 2026/4/1 ", "2026-04-01", ""},
      {"periodStart", "2028-02-29", "2028-02-29", ""},
      {"periodStart", "2026-02-29", "", kNoSuchDay},
      {"periodStart", "2026-13-01", "", kNoSuchDay},
      {"periodStart", "2026-04-31", "", kNoSuchDay},
      {"periodStart", "2026-4/1", "", kUnreadableDate},
      {"periodStart", "26-04-01", "", kUnreadableDate},
      {"periodStart", "2026-04-01x", "", kUnreadableDate},
      {"periodStart", "明日", "", kUnreadableDate, true},
      {"periodEnd", "令和8年4月1日", "2026-04-01", "", true},
      {"periodEnd", "令和８年４月１日", "2026-04-01", "", true},
      {"periodEnd", "令和 9年 3月 31日", "2027-03-31", "", true},
      {"preparedOn", "令和元年5月1日", "2019-05-01", "", true},
      {"preparedOn", "平成31年4月30日", "2019-04-30", "", true},
      {"preparedOn", "平成元年1月8日", "1989-01-08", "", true},
      {"preparedOn", "令和元年4月30日", "", kOutsideEra, true},
      {"preparedOn", "平成31年5月1日", "", kOutsideEra, true},
      {"preparedOn", "令和8年2月30日", "", kNoSuchDay, true},
      {"preparedOn", "", "", ""},
      // Texts: the name rules, at most what the cover sheet's line holds.
      {"projectNumber", "第R8-12号", "第R8-12号", ""},
      {"client", repeated("市", 38), repeated("市", 38), ""},
      {"client", repeated("市", 38) + "x", "", "Shift-JIS で 76 バイトを超えています"},
      {"location", "本町\t地内", "", "制御文字を含んでいます"},
      {"preparedBy", "😀", "", "Shift-JIS で表せない文字を含んでいます"},
      {"preparedBy", "", "", ""},
      // The revision: 0 当初 up to 第99回変更.
      {"revision", "0", "0", ""},
      {"revision", "2", "2", ""},
      {"revision", "99", "99", ""},
      {"revision", "100", "", "0 から 99 までの整数でなければなりません"},
      {"revision", "1.5", "", "0 から 99 までの整数でなければなりません"},
      {"revision", "-1", "", "0 から 99 までの整数でなければなりません"},
      {"revision", "", "", ""},
      // The rate in percent; empty: no tax.
      {"consumptionTaxRate", "10", "10", ""},
      {"consumptionTaxRate", "8", "8", ""},
      {"consumptionTaxRate", "0", "0", ""},
      {"consumptionTaxRate", "", "", ""},
      {"consumptionTaxRate", "-1", "", "0 から 100 までの数（%）でなければなりません"},
      {"consumptionTaxRate", "10%", "", "数として読めません"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = [" + c.field + "]");
    if (c.needsEras && !japaneseErasAvailable()) continue;
    const EstimateKey& key = *findEstimateKey(c.key);
    EstimateDocument document;
    resetEstimateDocument(document);
    // A value set before, so that a refusal is seen to change nothing and
    // an empty field to unset it.
    std::string reason;
    ASSERT_TRUE(
        setKeyFromText(document, key, key.kind == ValueKind::Date ? "2000-01-02" : "1", &reason));
    const bool taken = setKeyFromText(document, key, c.field, &reason);
    EXPECT_EQ(taken, c.reason.empty());
    if (taken) {
      EXPECT_EQ(keyValueText(document, key), c.stored);
      EXPECT_EQ(keyGiven(document, key), !c.stored.empty());
    } else {
      EXPECT_EQ(reason, c.reason);
      EXPECT_EQ(keyValueText(document, key), key.kind == ValueKind::Date ? "2000-01-02" : "1");
    }
  }
}

constexpr std::string_view kHeaderFile =
    "projectName = \"市道１号線\"\n"
    "projectNumber = \"第12号\"\n"
    "client = \"○○市上下水道局\"\n"
    "location = \"○○市本町地内\"\n"
    "periodStart = 2026-04-01\n"
    "periodEnd = \"令和9年3月31日\"\n"
    "preparedOn = 2026-12-21\n"
    "preparedBy = \"山田\"\n"
    "revision = 1\n"
    "consumptionTaxRate = 10\n"
    "directCost = 12000000\n";

TEST(HeaderKeysTest, EstimateFileReadsAndWritesTheHeader) {
  if (!japaneseErasAvailable()) GTEST_SKIP() << "no ja_JP locale for the era date";
  EstimateDocument document;
  Refusal error;
  ASSERT_TRUE(parseEstimateToml(kHeaderFile, &document, &error)) << error.reason;
  const EstimateHeader& h = document.estimate.header;
  EXPECT_EQ(h.projectNumber, "第12号");
  EXPECT_EQ(h.periodStart, (CalendarDate{2026, 4, 1}));
  EXPECT_EQ(h.periodEnd, (CalendarDate{2027, 3, 31}));
  EXPECT_EQ(h.revision, 1);
  EXPECT_EQ(document.estimate.consumptionTaxRate, 10.0);

  // Written back as TOML dates and numbers, in key order after the name,
  // and read again to the same values.
  const std::string text = formatEstimateToml(document);
  EXPECT_NE(text.find("\nperiodEnd = 2027-03-31\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nrevision = 1\n"), std::string::npos) << text;
  EXPECT_LT(text.find("projectName ="), text.find("projectNumber ="));
  EXPECT_LT(text.find("consumptionTaxRate ="), text.find("baseCategory ="));
  EXPECT_NE(text.find("\nconsumptionTax = 1"), std::string::npos) << text;
  EstimateDocument again;
  ASSERT_TRUE(parseEstimateToml(text, &again, &error)) << error.reason;
  for (const EstimateKey& key : estimateKeys()) {
    EXPECT_TRUE(sameKeyValue(document, again, key)) << key.name;
  }
}

TEST(HeaderKeysTest, EstimateFileRefusesWithLineKeyAndReason) {
  struct Case {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {"periodStart = \"2026-02-30\"\n", "1: periodStart: 暦にない日付です"},
      {"directCost = 1\nperiodEnd = 12\n", "2: periodEnd: 日付（2026-04-01）でなければなりません"},
      {"preparedOn = 2026-04-01T09:00:00\n",
       "1: preparedOn: 日付（2026-04-01）でなければなりません"},
      {"revision = \"第1回\"\n", "1: revision: 数でなければなりません"},
      {"consumptionTaxRate = 101\n",
       "1: consumptionTaxRate: 0 から 100 までの数（%）でなければなりません"},
      {"client = 3\n", "1: client: 文字列でなければなりません"},
  };
  for (const Case& c : cases) {
    EstimateDocument document;
    Refusal error;
    EXPECT_FALSE(parseEstimateToml(c.text, &document, &error)) << c.text;
    EXPECT_EQ(formatRefusal(error), c.error) << c.text;
  }
}

// A 工期 that ends before it starts is refused at its end, whichever key
// comes first, in an estimate file and in a CSV row alike; one day long, or
// with one end only, it is taken.
TEST(HeaderKeysTest, PeriodEndingBeforeItStartsIsRefused) {
  struct Case {
    std::string_view start;
    std::string_view end;
    bool taken;
  } cases[] = {
      {"2026-04-01", "2026-03-31", false},
      {"2027-01-01", "2026-12-31", false},
      {"2026-05-01", "2026-04-30", false},
      {"2026-04-01", "2026-04-01", true},
      {"2026-04-01", "2027-03-31", true},
      {"2026-04-01", "", true},
      {"", "2026-03-31", true},
  };
  constexpr std::string_view kReason = "periodEnd: 工期の終わりが始めより前です";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " .. " + std::string(c.end));
    // The end's line comes first in the file, to be named all the same.
    std::string file = "directCost = 12000000\n";
    if (!c.end.empty()) file += "periodEnd = " + std::string(c.end) + "\n";
    if (!c.start.empty()) file += "periodStart = " + std::string(c.start) + "\n";
    EstimateDocument document;
    Refusal error;
    EXPECT_EQ(parseEstimateToml(file, &document, &error), c.taken) << formatRefusal(error);
    if (!c.taken) {
      EXPECT_EQ(formatRefusal(error), "2: " + std::string(kReason));
    }

    const std::string csv = "directCost,periodStart,periodEnd\r\n12000000," + std::string(c.start) +
                            "," + std::string(c.end) + "\r\n";
    int rows = 0;
    bool rowTaken = false;
    std::string reason;
    ASSERT_TRUE(readEstimateCsvText(
        csv,
        [&](const CsvRow& row) {
          ++rows;
          rowTaken = row.document != nullptr;
          if (row.refusal != nullptr) reason = refusalWords(*row.refusal);
        },
        &error))
        << formatRefusal(error);
    ASSERT_EQ(rows, 1);
    EXPECT_EQ(rowTaken, c.taken) << reason;
    if (!c.taken) {
      EXPECT_EQ(reason, kReason);
    }
  }
}

// A file without the header keys is written as before: none of them, and
// no tax lines among the results.
TEST(HeaderKeysTest, UnsetKeysAreLeftOutOfTheFile) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.inputs.directCost = 12000000;
  const std::string text = formatEstimateToml(document);
  for (const EstimateKey& key : estimateKeys()) {
    if (!key.optional) continue;
    EXPECT_EQ(text.find("\n" + std::string(key.name) + " ="), std::string::npos) << key.name;
  }
  EXPECT_EQ(text.find("consumptionTax"), std::string::npos);
  EXPECT_EQ(text.find("contractPrice"), std::string::npos);
}

// The header comes through a CSV row into the record after the limit
// flags; an unset key and the tax results without a rate are empty cells.
TEST(HeaderKeysTest, CsvRowToRecord) {
  const std::string input =
      "projectName,directCost,projectNumber,periodStart,revision,consumptionTaxRate\r\n"
      "本管,12000000,=1+1,2026/4/1,0,10\r\n"
      "本管,12000000,,,,\r\n";
  std::vector<std::string> records;
  Refusal error;
  ASSERT_TRUE(readEstimateCsvText(
      input,
      [&](const CsvRow& row) {
        ASSERT_NE(row.document, nullptr) << row.refusal->reason;
        calculateEstimate(row.document->estimate);
        std::string out;
        appendResultsCsvRecord(out, "a.csv", *row.document, CsvEncoding::Utf8);
        records.push_back(out);
      },
      &error))
      << error.reason;
  ASSERT_EQ(records.size(), 2u);
  // 工事価格 of this estimate, its tax and the contract price.
  EstimateDocument plain;
  resetEstimateDocument(plain);
  plain.estimate.inputs.directCost = 12000000;
  calculateEstimate(plain.estimate);
  const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
  const double price = plain.estimate.results.constructionPrice;
  const double tax = std::floor(price / 10);
  EXPECT_NE(records[0].find("," + whole(price) + "," + whole(tax) + "," + whole(price + tax) + ","),
            std::string::npos)
      << records[0];
  EXPECT_TRUE(records[0].ends_with(",'=1+1,,,2026-04-01,,,,0,10\r\n")) << records[0];
  EXPECT_NE(records[1].find("," + whole(price) + ",,,"), std::string::npos) << records[1];
  EXPECT_TRUE(records[1].ends_with(",,,,,,,,,\r\n")) << records[1];
}

}  // namespace
