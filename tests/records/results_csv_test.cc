/*
 * Checks the CSV header and records made from calculated estimates, and reads records back as
 * input. Most tests build a document with calculated(), append a record and either compare its
 * bytes or split it with splitFields and match fields to header names by position. Several compare
 * only the start of a record, or reuse the end of one record as the expected end of another, which
 * works because the same costs and settings give the same later fields.
 */
#include "records/results_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculation.h"
#include "estimate_file/estimate_csv.h"
#include "estimate_file/estimate_keys.h"
#include "records/results_json.h"

namespace {

// Splits one record, given without its line end, at the commas outside quotes, and takes the
// quoting off. It starts with one empty field and opens another at each comma, so "a,,b" gives
// three fields and an empty line gives one.
std::vector<std::string> splitFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // A doubled quote inside quotes stands for one, and skipping its second half keeps it from
      // closing the field: "say ""hi""" comes out as say "hi".
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Resets the document, sets the name and direct cost, then calculates, in that order, as the
// results come from the inputs. A test that changes an input that matters to the results must
// calculate again.
EstimateDocument calculated(std::string name, double directCost) {
  EstimateDocument document;
  resetEstimateDocument(document);
  document.estimate.settings.projectName = std::move(name);
  document.estimate.inputs.directCost = directCost;
  calculateEstimate(document.estimate);
  return document;
}

TEST(ResultsCsvTest, HeaderNamesInputsResultsAndLimitFlagsBesideTheirAmounts) {
  std::string header;
  appendResultsCsvHeader(header);
  EXPECT_EQ(header,
            "source,projectName,baseCategory,transportCategory,safetyCategory,"
            "environmentCategory,directCost,secondaryProductsCost,builtUpTransport,"
            "builtUpPreparation,builtUpTechnicalManagement,temporaryWorksCost,servicesCost,"
            "builtUpSafety,builtUpEnvironment,paperLayout,topMargin,"
            "transportBase,transport,transportLimitApplied,transportRatePercent,expenseBase,"
            "preparation,preparationLimitApplied,technicalManagement,"
            "technicalManagementLimitApplied,targetAmount,siteFacilities,"
            "siteFacilitiesLimitApplied,workerTransport,workerTransportLimitApplied,safety,"
            "safetyLimitApplied,environment,environmentLimitApplied,environmentRatePercent,"
            "netConstructionCost,commonTemporaryCost,siteManagementTarget,siteManagement,"
            "siteManagementLimitApplied,constructionCost,generalAdministration,"
            "generalAdministrationLimitApplied,constructionPrice,consumptionTax,contractPrice,"
            "projectNumber,client,location,periodStart,periodEnd,preparedOn,preparedBy,"
            "revision,consumptionTaxRate\r\n");
  std::string japanese;
  // Both headers must keep the same column order: appendResultsCsvRecord is not told the language,
  // so one order of fields has to fit either.
  appendResultsCsvHeader(japanese, HeadingLanguage::Japanese);
  EXPECT_EQ(japanese,
            "入力元,工事名称,経費対象区分,共通運搬費区分,安全費区分,環境対策費区分,直接工事費,"
            "二次製品費,積上げによる運搬費,積上げによる準備費,積み上げ技術管理費,仮設費,役務費,"
            "積上げによる安全費,積上げによる環境対策費,印刷の用紙,印刷の上余白,"
            "共通運搬費の経費対象額,率による運搬費,率による運搬費限度額適用,運搬費率（%）,"
            "準備費・技術管理費の経費対象額,率による準備費,率による準備費限度額適用,技術管理費,"
            "技術管理費限度額適用,営繕損料・労務者輸送費・安全費の対象額,営繕損料,"
            "営繕損料限度額適用,労務者輸送費,労務者輸送費限度額適用,安全費,安全費限度額適用,"
            "環境対策費,環境対策費限度額適用,環境対策費率（%）,純工事費,共通仮設費,"
            "現場管理費の対象額,現場管理費,現場管理費限度額適用,工事原価,一般管理費,"
            "一般管理費限度額適用,工事価格,消費税相当額,請負工事費,工事番号,発注者,工事場所,"
            "工期の始め,工期の終わり,作成日,作成者,設計区分,消費税率\r\n");
}

// A rate the calculation did not use is no figure: an empty cell, null in
// JSON; the flat transport rate (a small base) and the environment not
// counted or capped.
TEST(ResultsCsvTest, RatesThatDidNotApplyAreEmpty) {
  struct Case {
    double directCost;
    float environmentCategory;
    std::string_view transportRate;  // as the CSV writes it
    std::string_view environmentRate;
  } cases[] = {
      {12000000, 2, "2.26", "2.48"},
      {5000, 2, "", "15.26"},
      {12000000, 1, "2.26", ""},
      {400000000, 3, "1.19", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directCost);
    EstimateDocument document = calculated("x", c.directCost);
    document.estimate.settings.environmentCategory = c.environmentCategory;
    // calculated() has already worked out the rates for the category set by the reset, so they are
    // worked out again for this one.
    calculateEstimate(document.estimate);
    std::string header, record;
    appendResultsCsvHeader(header);
    appendResultsCsvRecord(record, "s", document, CsvEncoding::Utf8);
    // The two bytes cut off are the "\r\n", which would otherwise stick to the last name and
    // field.
    const std::vector<std::string> names = splitFields(header.substr(0, header.size() - 2));
    const std::vector<std::string> fields = splitFields(record.substr(0, record.size() - 2));
    ASSERT_EQ(names.size(), fields.size());
    std::string json;
    appendResultsJson(json, "s", document);
    for (const auto& [name, rate] : {std::pair("transportRatePercent", c.transportRate),
                                     std::pair("environmentRatePercent", c.environmentRate)}) {
      const auto at = std::find(names.begin(), names.end(), name) - names.begin();
      EXPECT_EQ(fields[static_cast<std::size_t>(at)], rate) << name;
      // The closing comma makes the match cover the whole value: without it, an expected 2.2 would
      // also be found in 2.26.
      const std::string inJson =
          "\"" + std::string(name) + "\":" + (rate.empty() ? "null" : std::string(rate)) + ",";
      EXPECT_NE(json.find(inJson), std::string::npos) << inJson << " in " << json;
    }
  }
}

TEST(ResultsCsvTest, RecordHoldsTheFiguresAsNumbers) {
  const EstimateDocument document = calculated("本管工事", 12000000);
  std::string out;
  appendResultsCsvRecord(out, "a.csv:2", document, CsvEncoding::Utf8);
  ASSERT_EQ(out.substr(out.size() - 2), "\r\n");
  const std::vector<std::string> fields = splitFields(out.substr(0, out.size() - 2));
  std::string header;
  appendResultsCsvHeader(header);
  const std::vector<std::string> names = splitFields(header.substr(0, header.size() - 2));
  ASSERT_EQ(fields.size(), names.size());
  // Finds a field by its header name, so the checks below do not depend on column numbers. An
  // unknown name gives "(none)", which cannot pass for an empty field.
  const auto field = [&](std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return fields[i];
    }
    return std::string("(none)");
  };
  const CostResults& r = document.estimate.results;
  EXPECT_EQ(field("source"), "a.csv:2");
  EXPECT_EQ(field("projectName"), "本管工事");
  EXPECT_EQ(field("directCost"), "12000000");
  EXPECT_EQ(field("safetyCategory"), "2");
  EXPECT_EQ(field("transportRatePercent"), "2.26");
  // The expected text goes through an integer, so this holds only while the calculated amounts are
  // whole numbers.
  EXPECT_EQ(field("safety"), std::to_string(static_cast<long long>(r.safety.amount)));
  EXPECT_EQ(field("constructionPrice"),
            std::to_string(static_cast<long long>(r.constructionPrice)));
  EXPECT_EQ(field("safetyLimitApplied"), r.safety.limitApplied ? "1" : "0");
  EXPECT_EQ(field("transportLimitApplied"), "0");
}

TEST(ResultsCsvTest, GuardsFormulasAndQuotesText) {
  // The apostrophe goes before a formula character only at the start of the text, so "a=b" stays
  // as it is. It is added inside the quotes: "=1,2" is written as "'=1,2" with the quotes around
  // both.
  struct Case {
    const char* name;
    const char* written;
  } cases[] = {
      {"=SUM(A1)", "'=SUM(A1)"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@x", "'@x"},
      {"a=b", "a=b"},
      {"本管, 西", "\"本管, 西\""},
      {"=1,2", "\"'=1,2\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      // Bytes below the marks that are none of them.
      {"工区 3 (西) #1 & 2!", "工区 3 (西) #1 & 2!"},
  };
  for (const Case& c : cases) {
    EstimateDocument document = calculated(c.name, 5000);
    std::string out;
    appendResultsCsvRecord(out, "s", document, CsvEncoding::Utf8);
    // ",1,1,2,2," is the four category fields that follow the name. Cutting there instead of at a
    // comma leaves the source and name whole even when the name holds commas.
    EXPECT_EQ(out.substr(0, out.find(",1,1,2,2,")), std::string("s,") + c.written) << c.name;
  }
  // The source too: a file name is outside text.
  std::string out;
  appendResultsCsvRecord(out, "\t=x.csv:2", calculated("", 5000), CsvEncoding::Utf8);
  // Ten bytes are the apostrophe and the nine of the source. A leading tab calls for the guard as
  // well.
  EXPECT_EQ(out.substr(0, 10), "'\t=x.csv:2");
}

TEST(ResultsCsvTest, QuotesForAMarkAnywhereInTheText) {
  // Text is scanned a word at a time: a mark that calls for quotes, or a
  // character beyond ASCII to convert, is found at every place of every length.
  for (const std::string_view mark : {",", "\"", "\r", "\n", "工"}) {
    // Sizes up to 20 move the mark through more than two words of eight bytes and through the
    // shorter piece at the end.
    for (std::size_t size = 0; size <= 20; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        // The leading 'x' keeps the mark from being the first character, so the formula guard
        // plays no part. With size 2, at 1 and a comma, the name is xa,b and its field is "xa,b"
        // in quotes.
        const std::string name =
            'x' + std::string(at, 'a') + std::string(mark) + std::string(size - at, 'b');
        std::string written = 'x' + std::string(at, 'a') +
                              (mark == "\"" ? "\"\"" : std::string(mark)) +
                              std::string(size - at, 'b');
        // The kanji calls for conversion, not quotes: three bytes of UTF-8 become the two bytes
        // 0x8D 0x48, and the letters around it must stay in place.
        if (mark == "工") {
          written = 'x' + std::string(at, 'a') + "\x8D\x48" + std::string(size - at, 'b');
        } else {
          written.insert(0, 1, '"');
          written += '"';
        }
        std::string out;
        appendResultsCsvRecord(out, "s", calculated(name, 5000), CsvEncoding::Cp932);
        EXPECT_EQ(out.substr(0, out.find(",1,1,2,2,")), "s," + written)
            << "size " << size << " at " << at;
      }
    }
  }
}

// The optional keys close the record, each as keyValueText writes it: none
// set (their empty fields are written as one block but for the last), each
// one alone, and all of them.
TEST(ResultsCsvTest, OptionalKeysNoneEachAloneAndAll) {
  // Keeps the addresses of the entries, in the order of estimateKeys(), which is also the order
  // expected of their columns.
  std::vector<const EstimateKey*> optional;
  for (const EstimateKey& key : estimateKeys()) {
    if (key.optional) optional.push_back(&key);
  }
  // Gives a value each kind of key accepts. The text sample holds a comma and quotes, so it goes
  // through quoting as well and must still split into one field.
  const auto sample = [](const EstimateKey& key) -> std::string_view {
    switch (key.kind) {
      case ValueKind::Text:
        return "第1号, \"西\"";
      case ValueKind::Date:
        return "2026-04-01";
      case ValueKind::Revision:
        return "3";
      default:
        return "8.5";
    }
  };
  std::string header;
  appendResultsCsvHeader(header);
  const std::size_t fieldCount = splitFields(header.substr(0, header.size() - 2)).size();
  // -1: none set; 0 to n - 1: that key alone; n: every one.
  for (int set = -1; set <= static_cast<int>(optional.size()); ++set) {
    SCOPED_TRACE(set);
    EstimateDocument document = calculated("x", 5000);
    for (std::size_t i = 0; i < optional.size(); ++i) {
      std::string reason;
      // With n optional keys, set == n chooses every key, and -1 matches no index and so chooses
      // none.
      const bool chosen = set == static_cast<int>(optional.size()) || set == static_cast<int>(i);
      // Keys not chosen are set from empty text, which must be accepted and leave their fields
      // empty.
      ASSERT_TRUE(
          setKeyFromText(document, *optional[i], chosen ? sample(*optional[i]) : "", &reason))
          << reason;
    }
    std::string out;
    appendResultsCsvRecord(out, "s", document, CsvEncoding::Utf8);
    const std::vector<std::string> fields = splitFields(out.substr(0, out.size() - 2));
    ASSERT_EQ(fields.size(), fieldCount);
    for (std::size_t i = 0; i < optional.size(); ++i) {
      // The optional fields are counted from the end of the record: with nine of them, key 0 is
      // the ninth field from the last. Columns added before them do not disturb this.
      EXPECT_EQ(fields[fieldCount - optional.size() + i], keyValueText(document, *optional[i]))
          << optional[i]->name;
    }
  }
}

// Text that needs nothing is copied in the same loads that look at it: each
// length, in words of one to eight bytes and the piece at the end, comes out
// whole and nothing more, in either encoding where it is kept as it is.
TEST(ResultsCsvTest, PlainTextOfEveryLengthAsItIs) {
  // Everything after the name, taken from a record with the same cost. It serves for both
  // encodings because what is left is plain ASCII.
  std::string tail;
  appendResultsCsvRecord(tail, "s", calculated("x", 5000), CsvEncoding::Utf8);
  tail.erase(0, 3);  // "s,x"
  for (std::size_t size = 1; size <= 40; ++size) {
    std::string ascii;
    // Letters that change from byte to byte show a word copied twice or to the wrong place, which
    // a run of one letter would hide.
    for (std::size_t i = 0; i < size; ++i) ascii += static_cast<char>('a' + i % 26);
    std::string japanese;
    while (japanese.size() < size) japanese += "工";  // 3 bytes each
    // Japanese is paired with UTF-8 only, since code page 932 would convert it and the text would
    // no longer be kept as it is.
    for (const auto& [name, encoding] :
         {std::pair(ascii, CsvEncoding::Utf8), std::pair(ascii, CsvEncoding::Cp932),
          std::pair(japanese, CsvEncoding::Utf8)}) {
      const std::string source = name + ".csv:" + std::to_string(size);
      // Text already in the string must survive, as records are appended to it.
      std::string out = "before";
      appendResultsCsvRecord(out, source, calculated(name, 5000), encoding);
      std::string expected = "before";
      expected += source;
      expected += ',';
      expected += name;
      expected += tail;
      EXPECT_EQ(out, expected) << size;
    }
  }
}

// A record is made on the stack and written in one piece; a source of any
// length (a file name is not bounded as a name is), quoted or not, still
// comes before the same fields.
TEST(ResultsCsvTest, SourcesOfAnyLengthBeforeTheSameFields) {
  const EstimateDocument document = calculated("本管, \"西\"", 35000000.5);
  std::string expected;
  appendResultsCsvRecord(expected, "s", document, CsvEncoding::Utf8);
  // Drops the one-byte source "s" and keeps everything from the comma after it.
  const std::string fields = expected.substr(1);
  // The lengths run from nothing through a few around 2000 bytes to one far larger, so a record is
  // tried both well within and well beyond a modest buffer.
  for (const std::size_t size : {0, 1, 1000, 1900, 2100, 2300, 3000, 70000}) {
    // Plain, one quote, and nothing but quotes (each written twice).
    for (const int quotes : {0, 1, 2}) {
      std::string source(size, quotes == 2 ? '"' : 'a');
      // An empty source has no place for a quote, so size 0 is the same case for each value of
      // quotes.
      if (quotes == 1 && size > 0) source[size / 2] = '"';
      std::string written;
      for (const char c : source) written += c == '"' ? std::string(2, c) : std::string(1, c);
      // The text grew only if it held a quote, and then the whole needs quotes around it. A source
      // of 1000 quotes becomes 2000 bytes, and 2002 with the outer pair.
      if (written.size() > source.size()) {
        written.insert(0, 1, '"');
        written += '"';
      }
      std::string out = "before";
      appendResultsCsvRecord(out, source, document, CsvEncoding::Utf8);
      std::string expectedOut = "before";
      expectedOut += written;
      expectedOut += fields;
      EXPECT_EQ(out, expectedOut) << size << " bytes, quotes " << quotes;
    }
  }
}

TEST(ResultsCsvTest, Cp932WritesShiftJisBytes) {
  std::string out;
  appendResultsCsvRecord(out, "見積\U0001F600.csv:2", calculated("工事, ﾃｽﾄ", 5000),
                         CsvEncoding::Cp932);
  // The emoji has no code in the code page and is written as '?', so the record is still made. The
  // 32 bytes are 12 up to the comma after the source, 11 for the quoted name and 9 for the
  // categories.
  EXPECT_EQ(out.substr(0, 32),
            "\x8C\xA9\x90\xCF?.csv:2,\"\x8D\x48\x8E\x96, \xC3\xBD\xC4\",1,1,2,2,");
}

TEST(ResultsCsvTest, RecordsReadBackAsTheirInputs) {
  // keihi's own records are CSV estimates: the source and the results are
  // passed over, the formula guard taken off the name.
  EstimateDocument document = calculated("=\"x\", y", 35000000.5);
  // 1e20 is beyond a 64-bit integer and 1.1f has no exact binary form, so they return equal only
  // if their text keeps enough digits. The results are not calculated again, which does no harm as
  // reading passes over them.
  document.estimate.inputs.builtUpSafety = 1e20;
  document.topMargin = 1.1f;
  // The reader has to recognise the columns by the headings of either language.
  for (const HeadingLanguage language : {HeadingLanguage::English, HeadingLanguage::Japanese}) {
    std::string text;
    appendResultsCsvHeader(text, language);
    appendResultsCsvRecord(text, "s", document, CsvEncoding::Utf8);
    int rows = 0;
    Refusal error;
    ASSERT_TRUE(readEstimateCsvText(
        text,
        [&](const CsvRow& row) {
          ++rows;
          // A failed ASSERT leaves only this callback, not the test.
          ASSERT_TRUE(row.document) << row.refusal->reason;
          // The field was written as "'=""x"", y", so reading has to undo both the quoting and the
          // guard.
          EXPECT_EQ(row.document->estimate.settings.projectName, "=\"x\", y");
          EXPECT_EQ(row.document->estimate.inputs.directCost, 35000000.5);
          EXPECT_EQ(row.document->estimate.inputs.builtUpSafety, 1e20);
          EXPECT_EQ(row.document->topMargin, 1.1f);
        },
        &error))
        << error.reason;
    // Without this count the test would pass if the callback were never called, since the checks
    // on the values are inside it.
    EXPECT_EQ(rows, 1);
  }
}

}  // namespace
