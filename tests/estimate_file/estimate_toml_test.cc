/*
 * Checks the TOML form of an estimate in both directions: formatEstimateToml writes a document,
 * parseEstimateToml reads one or refuses the text with a reason. Two starting documents, one at
 * the defaults and one filled with awkward values, are used so that a lost or leftover value shows
 * up in a comparison. Comparisons walk the key table from estimateKeys, so a key added there is
 * covered without touching the helper. Accepted and refused inputs sit in tables, and the expected
 * refusal texts fix the wording, the line number and the key name. The remaining tests cover the
 * calculated results table, non-ASCII characters and the name length limit.
 */
#include "estimate_file/estimate_toml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calc/calculation.h"
#include "estimate_file/estimate_keys.h"
#include "platform/text/utf8.h"
#include "tests/support/refusal_text.h"

namespace {

EstimateDocument defaultDocument() {
  EstimateDocument document;
  resetEstimateDocument(document);
  return document;
}

// A document whose every key differs from its default.
EstimateDocument fullDocument() {
  EstimateDocument d = defaultDocument();
  // The raw string holds real quotes and backslashes, which the writer has to escape for the text
  // to be read back.
  d.estimate.settings.projectName = R"(○○線 "第2工区" C:\工事\管路)";
  d.estimate.settings.baseCategory = 3;
  d.estimate.settings.transportCategory = 2;
  // The default is 2 and the range is 1 to 2, so 1 is the only other value this key can take.
  d.estimate.settings.safetyCategory = 1;
  d.estimate.settings.environmentCategory = 3;
  CostInputs& in = d.estimate.inputs;
  in.directCost = 35000000;
  in.secondaryProductsCost = 1234567.25;
  // 0.1 has no exact binary form, so it comes back as the same double only if enough digits are
  // written.
  in.builtUpTransport = 0.1;
  in.builtUpPreparation = -500;
  // Whole, but beyond what a signed 64-bit integer holds (about 9.2e18), so it cannot go through
  // the plain integer form; the expected text is 1e+20.
  in.builtUpTechnicalManagement = 1e20;
  in.temporaryWorksCost = 9007199254740993.0;  // rounds to 2^53 + 2 as typed digits would
  // Doubles of this size are 16 apart, so this is stored as 123456789012345680, which is the text
  // expected in the file.
  in.servicesCost = 123456789012345678.0;
  in.builtUpSafety = 1.5e-7;
  in.builtUpEnvironment = 2.5e300;
  d.paperLayout = 2;
  // A float: widened to double it is 1.10000002384..., yet the file must say 1.1.
  d.topMargin = 1.1f;
  return d;
}

// Failures here do not stop the loop, so one run names each differing key with both values. Only
// keys are compared; the calculated results are not.
void expectSameInputs(const EstimateDocument& a, const EstimateDocument& b) {
  for (const EstimateKey& key : estimateKeys()) {
    // Numbers bit for bit: the same double, not merely close.
    EXPECT_TRUE(sameKeyValue(a, b, key))
        << key.name << ": " << keyValueText(a, key) << " / " << keyValueText(b, key);
  }
}

// Starts from the full document, not the defaults, so that a parse which resets the document
// before it fails is caught as well as one which stores some keys first. If the text is wrongly
// accepted, the test is marked failed but still goes on to return a text.
std::string parseError(std::string_view text) {
  EstimateDocument document = fullDocument();
  Refusal error;
  EXPECT_FALSE(parseEstimateToml(text, &document, &error)) << text;
  // A refused file changes nothing.
  expectSameInputs(document, fullDocument());
  return refusalText(error);
}

TEST(EstimateTomlTest, EveryKeyRoundTrips) {
  const EstimateDocument original = fullDocument();
  const std::string text = formatEstimateToml(original);
  // Starts at the defaults, so a value that fullDocument changed and the parser dropped shows as a
  // difference.
  EstimateDocument read = defaultDocument();
  Refusal error;
  ASSERT_TRUE(parseEstimateToml(text, &read, &error)) << refusalText(error) << "\n" << text;
  expectSameInputs(read, original);
  // Formatting what was read gives the same text again.
  EXPECT_EQ(formatEstimateToml(read), text);
}

TEST(EstimateTomlTest, WritesWholeNumbersWithoutPointAndTextEscaped) {
  const std::string text = formatEstimateToml(fullDocument());
  // Each value line is matched together with its line end, so that "baseCategory = 3" cannot be
  // satisfied by 30. The last entry ties a key to the comment written directly above it.
  for (const char* line : {
           "projectName = \"○○線 \\\"第2工区\\\" C:\\\\工事\\\\管路\"\n",
           "baseCategory = 3\n",
           "directCost = 35000000\n",
           "secondaryProductsCost = 1234567.25\n",
           "builtUpTransport = 0.1\n",
           "builtUpPreparation = -500\n",
           "builtUpTechnicalManagement = 1e+20\n",
           "servicesCost = 123456789012345680\n",
           "builtUpSafety = 1.5e-07\n",
           "paperLayout = 2\n",
           "topMargin = 1.1\n",
           "# 直接工事費（円）\ndirectCost",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

TEST(EstimateTomlTest, ResultsTableHoldsAFreshCalculationAndIsNotRead) {
  EstimateDocument document = defaultDocument();
  document.estimate.inputs.directCost = 12000000;
  document.estimate.results.constructionPrice = 1;  // stale: must not be written
  const std::string text = formatEstimateToml(document);

  // The calculation stores its results in the estimate it is given, so it runs on a copy and the
  // document keeps its stale price.
  Estimate computed = document.estimate;
  ASSERT_EQ(calculateEstimate(computed), CalculationOutcome::Calculated);
  // The cast drops the fraction digits that std::to_string would add to a double, such as
  // "5000.000000".
  const std::string price =
      "constructionPrice = " +
      std::to_string(static_cast<long long>(computed.results.constructionPrice)) + "\n";
  EXPECT_NE(text.find("\n[results]\n"), std::string::npos);
  EXPECT_NE(text.find(price), std::string::npos) << text;
  const ItemResult& safety = computed.results.safety;
  EXPECT_NE(
      text.find("safety = { amount = " + std::to_string(static_cast<long long>(safety.amount)) +
                ", formulaText = \"" + std::string(safety.formulaText) +
                "\", limitApplied = " + (safety.limitApplied ? "true" : "false") + " }\n"),
      std::string::npos)
      << text;

  // Whatever [results] holds is skipped.
  EstimateDocument read;
  Refusal error;
  // The table holds an unknown key and a plain number where the writer puts an inline table.
  // Either would be refused if the table were read, and safety.amount would not stay 0 if the 1
  // were stored.
  ASSERT_TRUE(
      parseEstimateToml("directCost = 5000\n[results]\nbogus = \"x\"\nsafety = 1\n", &read, &error))
      << refusalText(error);
  EXPECT_EQ(read.estimate.inputs.directCost, 5000);
  EXPECT_EQ(read.estimate.results.safety.amount, 0);
}

TEST(EstimateTomlTest, NoResultsWhereTheScreensWouldShowNone) {
  // The start-up estimate (direct cost 0) and one the input menu turns away
  // have no [results]: their figures would be ones the screens never show.
  for (const double directCost : {0.0, 999.0, 1.7e308}) {
    EstimateDocument document = defaultDocument();
    document.estimate.inputs.directCost = directCost;
    const std::string text = formatEstimateToml(document);
    EXPECT_EQ(text.find("[results]"), std::string::npos) << directCost;
    EXPECT_NE(text.find("# 計算結果: 直接工事費が 1,000 円未満か"), std::string::npos);
    // The search covers the whole text, so a key name or comment containing these letters would
    // fail it too.
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  }
  EstimateDocument document = defaultDocument();
  // The lowest direct cost that gets results; with 999 above, this fixes the boundary from both
  // sides.
  document.estimate.inputs.directCost = 1000;
  EXPECT_NE(formatEstimateToml(document).find("\n[results]\n"), std::string::npos);
}

TEST(EstimateTomlTest, MissingKeysTakeStartUpDefaults) {
  // Starts from other values, so the defaults must come from the parse itself: reading a file
  // replaces the document and does not merge into it.
  EstimateDocument read = fullDocument();
  Refusal error;
  ASSERT_TRUE(parseEstimateToml("# nothing but a comment\n", &read, &error)) << refusalText(error);
  expectSameInputs(read, defaultDocument());
  // Literal values, because the comparison above takes its expected side from
  // resetEstimateDocument and would follow a changed default unnoticed.
  EXPECT_EQ(read.estimate.settings.safetyCategory, 2);
  EXPECT_EQ(read.paperLayout, 1);
}

TEST(EstimateTomlTest, AcceptsIntegersAndFloatsForNumbers) {
  // The limits of the integer form: 9007199254740993 is 2^53 + 1, halfway between two doubles, and
  // goes to the even one, ...992; the largest 64-bit integer becomes 2^63. The last case has a
  // byte order mark and CRLF line ends.
  struct Case {
    const char* text;
    double directCost;
  } cases[] = {
      {"directCost = 12000000", 12000000},
      {"directCost = 12000000.0", 12000000},
      {"directCost = 1.2e7", 12000000},
      {"directCost = 12_000_000", 12000000},
      {"directCost = -0", 0},
      {"directCost = -0.0", 0},
      {"directCost = 9007199254740993", 9007199254740992.0},
      {"directCost = 9223372036854775807", 9223372036854775808.0},
      {"\xEF\xBB\xBF# 保存した見積\r\ndirectCost = 5000\r\n", 5000},
  };
  for (const Case& c : cases) {
    EstimateDocument read;
    Refusal error;
    ASSERT_TRUE(parseEstimateToml(c.text, &read, &error)) << c.text << ": " << refusalText(error);
    EXPECT_EQ(read.estimate.inputs.directCost, c.directCost) << c.text;
    // Needed beside the comparison above, since -0.0 == 0 holds: only the sign bit shows that a
    // typed -0 was stored as plain zero.
    EXPECT_FALSE(std::signbit(read.estimate.inputs.directCost)) << c.text;
  }
  EstimateDocument read;
  Refusal error;
  // A key that takes integers accepts 3.0 because its value is whole. paperLayout is a number
  // within a range, so 1.5 is kept, while the same value is refused for environmentCategory.
  ASSERT_TRUE(
      parseEstimateToml("baseCategory = 3.0\ntopMargin = 2.5\npaperLayout = 1.5\n", &read, &error))
      << refusalText(error);
  EXPECT_EQ(read.estimate.settings.baseCategory, 3);
  EXPECT_EQ(read.topMargin, 2.5f);
  EXPECT_EQ(read.paperLayout, 1.5f);
}

TEST(EstimateTomlTest, RefusesWithLineKeyAndReason) {
  // One byte past the limit of 255, as each ASCII letter is one byte in Shift-JIS.
  const std::string tooLong(256, 'a');
  struct Case {
    // Owns its text, since one case is joined together from tooLong and a view of that temporary
    // would dangle.
    std::string text;
    std::string error;
  } cases[] = {
      {"directCost = 1\ndirectCost = 2\n", "2: TOML として読めません"},
      {"projectName = \"open\n", "1: TOML として読めません"},
      {"\n\ndirectcost = 1\n", "3: directcost: 知らないキーです"},
      {"[settings]\nbaseCategory = 1\n", "1: settings: 知らないキーです"},
      {"results = 3\n", "1: results: 表でなければなりません"},
      {"projectName = 5\n", "1: projectName: 文字列でなければなりません"},
      {"directCost = \"5000\"\n", "1: directCost: 数でなければなりません"},
      {"directCost = true\n", "1: directCost: 数でなければなりません"},
      {"directCost = [1]\n", "1: directCost: 数でなければなりません"},
      {"directCost = inf\n", "1: directCost: 有限の数でなければなりません"},
      {"secondaryProductsCost = nan\n", "1: secondaryProductsCost: 有限の数でなければなりません"},
      {"baseCategory = 4\n", "1: baseCategory: 1 から 3 までの整数でなければなりません"},
      {"safetyCategory = 3\n", "1: safetyCategory: 1 から 2 までの整数でなければなりません"},
      {"environmentCategory = 1.5\n",
       "1: environmentCategory: 1 から 3 までの整数でなければなりません"},
      {"transportCategory = 0\n", "1: transportCategory: 1 から 3 までの整数でなければなりません"},
      {"paperLayout = 3\n", "1: paperLayout: 1 から 2 までの数でなければなりません"},
      {"paperLayout = 0\n", "1: paperLayout: 1 から 2 までの数でなければなりません"},
      {"topMargin = 5.5\n", "1: topMargin: 1 から 5 までの数でなければなりません"},
      {"projectName = \"a\\tb\"\n", "1: projectName: 制御文字を含んでいます"},
      {"projectName = \"a\\u0085b\"\n", "1: projectName: 制御文字を含んでいます"},
      {"projectName = \"工事\U0001F600\"\n",
       "1: projectName: Shift-JIS で表せない文字を含んでいます"},
      {"projectName = \"" + tooLong + "\"\n",
       "1: projectName: Shift-JIS で 255 バイトを超えています"},
      // The first refusal by line, whatever the order of the keys.
      {"zzz = 1\nbaseCategory = 9\n", "1: zzz: 知らないキーです"},
      {"baseCategory = 9\nzzz = 1\n", "1: baseCategory: 1 から 3 までの整数でなければなりません"},
  };
  for (const Case& c : cases) {
    const std::string error = parseError(c.text);
    // Only the beginning is compared, so a message may go on after the expected words, as a syntax
    // error can with the parser's details. A message that is too short still fails.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

TEST(EstimateTomlTest, CharactersTomlPlusPlusMisclassifiesAreReadSoundly) {
  // U+00A1 to U+0499 sent toml++ 3.3.0 into undefined behaviour (a trap
  // under the sanitizer) wherever it looked for whitespace.
  EstimateDocument read;
  Refusal error;
  ASSERT_TRUE(
      parseEstimateToml("projectName = \"×±§αΩЖ\" # ×\ndirectCost = 5000 # Ǿ\n", &read, &error))
      << refusalText(error);
  EXPECT_EQ(read.estimate.settings.projectName, "×±§αΩЖ");
  EXPECT_EQ(formatEstimateToml(read).find("projectName = \"×±§αΩЖ\"\n") != std::string::npos, true);
  // Characters where TOML allows none: in a bare key, after a line-ending backslash, and right
  // after a value. Only the refusal is checked here, not its wording.
  for (const char* text : {"Ǿ = 1\n", "s = \"\"\"\\\n§\"\"\"\n", "directCost = 1Ǿ\n",
                           "\uFCFFa = 1\n", "directCost = 1 あ\n"}) {
    EXPECT_FALSE(parseEstimateToml(text, &read, &error)) << text;
  }
  // The character stands in a comment, so the check covers the whole text and not just keys and
  // values.
  EXPECT_FALSE(parseEstimateToml("\n# \uF1A1\n", &read, &error));
  EXPECT_EQ(refusalText(error), "2: 使えない文字（私用領域）を含んでいます");
  // 0xEB opens a three-byte sequence and must be followed by bytes from 0x80 to 0xBF; 0x06 is not
  // one.
  EXPECT_FALSE(parseEstimateToml("directCost = 1\n\n# \xEB\x06v\n", &read, &error));
  EXPECT_EQ(refusalText(error), "3: UTF-8 として正しくない文字があります");
}

TEST(EstimateTomlTest, EveryCharacterWhereTheParserLooksForABlank) {
  // Every character of the basic plane after a value, at a key, after a
  // line-ending backslash and in a name: an estimate or a refusal, and
  // under the sanitizer never undefined behaviour.
  for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string c;
    appendUtf8(c, cp);
    EstimateDocument read;
    Refusal error;
    EXPECT_FALSE(parseEstimateToml("directCost = 1 " + c + "\n", &read, &error)) << c;
    // The outcome of this call and the next is ignored on purpose: returning at all is what is
    // tested.
    parseEstimateToml(c + " = 1\n", &read, &error);
    parseEstimateToml("x = \"\"\"\\\n" + c + "\"\"\"\n", &read, &error);
    // Names that Shift-JIS cannot hold are refused, so acceptance is not required, but an accepted
    // name must come back unchanged.
    if (parseEstimateToml("projectName = \"" + c + "\"\n", &read, &error)) {
      EXPECT_EQ(read.estimate.settings.projectName, c);
    }
  }
}

TEST(EstimateTomlTest, NameLimitCountsShiftJisBytes) {
  // 127 full-width characters are 254 bytes; one more is 256.
  std::string name;
  for (int i = 0; i < 127; ++i) name += "工";
  EstimateDocument read;
  Refusal error;
  // With the "a" the name is exactly 255 bytes in Shift-JIS and is taken. In UTF-8 it is 382
  // bytes, so a limit counted on the file's own bytes would fail here.
  EXPECT_TRUE(parseEstimateToml("projectName = \"" + name + "a\"", &read, &error))
      << refusalText(error);
  EXPECT_FALSE(parseEstimateToml("projectName = \"" + name + "工\"", &read, &error));
}

}  // namespace
