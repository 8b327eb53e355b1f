/*
 * Checks that saving over an existing estimate file rewrites only the values that changed, keeps
 * the estimator's comments, order and spacing, and replaces the results part with a fresh one. A
 * table of cases feeds one test, which reads the old text into a document, changes the document,
 * edits the old text to match and compares the outcome byte for byte. The expected text is the
 * estimator's part followed by the results part cut from formatEstimateToml. The remaining tests
 * cover stale or absent results, files in keihi's own form, and results mixed in among the keys.
 */
#include "estimate_file/estimate_toml_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "estimate_file/estimate_keys.h"
#include "estimate_file/estimate_toml.h"

namespace {

EstimateDocument defaultDocument() {
  EstimateDocument document;
  resetEstimateDocument(document);
  return document;
}

// Parsing starts from the defaults, which matters for files that lack keys: a file holding only
// directCost is expected to gain safetyCategory = 2, its default. A refused text is reported but
// does not stop the test, because a function that returns a value cannot use ASSERT.
EstimateDocument read(std::string_view text) {
  EstimateDocument document = defaultDocument();
  Refusal error;
  EXPECT_TRUE(parseEstimateToml(text, &document, &error)) << error.reason << "\n" << text;
  return document;
}

// Compares values key by key and not as text, so 1.0 and 1 in two files count as the same input.
// The key table drives the loop, so a newly added key is covered without a change here.
void expectSameInputs(const EstimateDocument& a, const EstimateDocument& b) {
  for (const EstimateKey& key : estimateKeys()) {
    EXPECT_TRUE(sameKeyValue(a, b, key))
        << key.name << ": " << keyValueText(a, key) << " / " << keyValueText(b, key);
  }
}

// The results part keihi ends a save with, as formatEstimateToml writes it.
std::string resultsPart(const EstimateDocument& document) {
  // The match begins at the line end just before the heading. With a blank line above the heading,
  // that blank line belongs to the results part and the estimator's part ends right after its last
  // key. The heading must be present, as substr throws when find returns npos.
  const std::string text = formatEstimateToml(document);
  return text.substr(text.find("\n# 計算結果"));
}

// Takes text with plain LF ends only: a line that already ended in CRLF would come out as
// "\r\r\n".
std::string withCrlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// An estimate file as an estimator keeps it: a history of changes in
// comments, a comment after a value, blank lines, its own order, spacing,
// quoting and number forms, and the results of an older save below.
constexpr std::string_view kHandWritten =
    "# 第1回変更 2026-03-02 設計変更による増額\n"
    "# 第2回変更 2026-05-11 推進区間の延長\n"
    "\n"
    "directCost   =  12_000_000   # 当初 11,500,000\n"
    "projectName = '○○線 第2工区'\n"
    "transportCategory=2\n"
    "baseCategory = 1.0\n"
    "safetyCategory = 1\n"
    "environmentCategory = 1\n"
    "\n"
    "# 積上げ分\n"
    "\"secondaryProductsCost\" = 0\n"
    "builtUpTransport = 0\n"
    "builtUpPreparation = 0\n"
    "builtUpTechnicalManagement = 0\n"
    "temporaryWorksCost = 0\n"
    "servicesCost = 0\n"
    "builtUpSafety = 0\n"
    "builtUpEnvironment = 0\n"
    "paperLayout = 1\n"
    "topMargin = 1\n"
    "\n"
    "# 計算結果: 保存のたびに計算し直して書く。読み込むときは使わない。\n"
    "[results]\n"
    "constructionPrice = 1\n"
    "# 古い結果\n";

// kHandWritten's estimator part with the first of each text replaced.
std::string handWrittenWith(
    const std::vector<std::pair<std::string_view, std::string_view>>& edits) {
  // The cut falls at the blank line above the results heading, so the text ends with "topMargin =
  // 1\n" and joins directly with resultsPart.
  std::string text(kHandWritten.substr(0, kHandWritten.find("\n# 計算結果")));
  // Edits apply one after another, so a later one sees the text an earlier one left, and each
  // replaces only the first match. A text that is not found is reported and skipped, because
  // replace would throw at npos.
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// Every key but directCost and projectName, as a short hand-written file
// holds them.
constexpr std::string_view kOtherKeys =
    "baseCategory = 1\ntransportCategory = 1\nsafetyCategory = 2\nenvironmentCategory = 2\n"
    "secondaryProductsCost = 0\nbuiltUpTransport = 0\nbuiltUpPreparation = 0\n"
    "builtUpTechnicalManagement = 0\ntemporaryWorksCost = 0\nservicesCost = 0\n"
    "builtUpSafety = 0\nbuiltUpEnvironment = 0\npaperLayout = 1\ntopMargin = 1\n";

// One save over an existing file: before is parsed, change is applied to the resulting document,
// and after is the estimator's part expected from the edit. An empty after tells the test to build
// it from the changed document. With crlf set, the test converts both sides, so the texts here are
// written with LF.
struct EditCase {
  const char* what;
  std::string before;
  std::function<void(EstimateDocument&)> change;
  std::string after;  // without the results part
  bool crlf = false;
};

std::vector<EditCase> editCases() {
  const std::string unchanged = handWrittenWith({});
  // Short files include these keys so that the edit has nothing to append. Without them each
  // expected text would also have to list every missing key with its comment.
  const std::string others(kOtherKeys);
  return {
      {"nothing changed: every byte of the estimator's part stays, the results are fresh",
       std::string(kHandWritten), [](EstimateDocument&) {}, unchanged},
      {"one amount: only its digits, the comment after it stays", std::string(kHandWritten),
       [](EstimateDocument& d) { d.estimate.inputs.directCost = 12500000; },
       handWrittenWith({{"=  12_000_000   #", "=  12500000   #"}})},
      {"a name needing escapes replaces a literal string", std::string(kHandWritten),
       [](EstimateDocument& d) { d.estimate.settings.projectName = R"(○○線 "第3工区" C:\管路)"; },
       handWrittenWith({{"'○○線 第2工区'", R"("○○線 \"第3工区\" C:\\管路")"}})},
      {"a whole float becomes an integer, an integer a float", std::string(kHandWritten),
       [](EstimateDocument& d) {
         // The three values cover the number forms: 1.0 becomes the integer 3, the integer 1
         // becomes 2.5, and 12_000_000 loses its underscores as it becomes 1234567.5. 2.5f is
         // exact in binary, so no rounding digits can appear in the text.
         d.estimate.settings.baseCategory = 3;
         d.topMargin = 2.5f;
         d.estimate.inputs.directCost = 1234567.5;
       },
       handWrittenWith({{"baseCategory = 1.0", "baseCategory = 3"},
                        {"topMargin = 1", "topMargin = 2.5"},
                        {"12_000_000", "1234567.5"}})},
      {"the same value in another form is no change", std::string(kHandWritten),
       [](EstimateDocument& d) { d.estimate.settings.baseCategory = 1; }, unchanged},
      {"a multi-line string written by hand is replaced whole",
       "directCost = 5000\nprojectName = \"\"\"\n○○線 \\\n   [第2工区]\"\"\" # 名称\n" + others,
       [](EstimateDocument& d) { d.estimate.settings.projectName = "△△線"; },
       "directCost = 5000\nprojectName = \"△△線\" # 名称\n" + others},
      {"keys the file lacks go after its last line, in the file's order, with comments",
       "# 手書き\ndirectCost = 5000 # 概算\n\n\n# おわり\n",
       [](EstimateDocument& d) { d.estimate.inputs.directCost = 6000; },
       "# 手書き\ndirectCost = 6000 # 概算\n\n\n# おわり\n"
       "# 工事名称\nprojectName = \"\"\n"
       "# 経費対象区分（1, 2, 3）\nbaseCategory = 1\n"
       "# 共通運搬費区分（1 開削工事, 2 推進工事(郊外), 3 推進工事(市街)）\ntransportCategory = 1\n"
       "# 安全費区分（1 A, 2 B）\nsafetyCategory = 2\n"
       "# 環境対策費区分（1 計上しない, 2 計上する, 3 市街地）\nenvironmentCategory = 2\n"
       "# 二次製品費（円）\nsecondaryProductsCost = 0\n"
       "# 積上げによる運搬費（円）\nbuiltUpTransport = 0\n"
       "# 積上げによる準備費（円）\nbuiltUpPreparation = 0\n"
       "# 積み上げ技術管理費（円）\nbuiltUpTechnicalManagement = 0\n"
       "# 仮設費（円）\ntemporaryWorksCost = 0\n"
       "# 役務費（円）\nservicesCost = 0\n"
       "# 積上げによる安全費（円）\nbuiltUpSafety = 0\n"
       "# 積上げによる環境対策費（円）\nbuiltUpEnvironment = 0\n"
       "# 印刷の用紙（1 B4縦, 2 A4横）\npaperLayout = 1\n"
       "# 印刷の上余白（1～5）\ntopMargin = 1\n"},
      {"CRLF lines: the new lines and the results take CRLF too",
       handWrittenWith({{"topMargin = 1\n", ""}}) + "[results]\n",
       [](EstimateDocument& d) {
         // This case mixes both kinds of edit: servicesCost is changed in place, while topMargin
         // was taken out of the file and has to be added with its comment, above the [results]
         // table.
         d.estimate.inputs.servicesCost = 250000;
         d.topMargin = 3;
       },
       handWrittenWith({{"servicesCost = 0", "servicesCost = 250000"},
                        {"topMargin = 1\n", "# 印刷の上余白（1～5）\ntopMargin = 3\n"}}),
       true},
      {"no final line end: one is added before what follows", "directCost = 5000",
       [](EstimateDocument& d) { d.estimate.inputs.directCost = 7000; },
       ""},  // filled in below: every other key after it
      {"a line inside a value is no table header, a comment above [results] stays",
       others + "projectName = \"\"\"a \\\n[results]\"\"\"\ndirectCost = 5000\n# "
                "結果は下\n\n[results]\nx = 1\n",
       [](EstimateDocument& d) { d.estimate.inputs.directCost = 5001; },
       others + "projectName = \"\"\"a \\\n[results]\"\"\"\ndirectCost = 5001\n# 結果は下\n"},
      {"a byte order mark and indented keys",
       "\xEF\xBB\xBF  directCost = 5000\n\tprojectName = \"a\"\n" + others,
       [](EstimateDocument& d) {
         // The byte order mark, the two spaces and the tab are outside the values and must stay.
         // Both keys are still recognised behind them.
         d.estimate.inputs.directCost = 8000;
         d.estimate.settings.projectName = "工事";
       },
       "\xEF\xBB\xBF  directCost = 8000\n\tprojectName = \"工事\"\n" + others},
  };
}

// Every key but skip as a file lacking them gets them: the comment and the
// line of each key formatEstimateToml writes.
std::string appendedKeys(const EstimateDocument& document, std::string_view skip) {
  const std::string text = formatEstimateToml(document);
  std::string out;
  for (const EstimateKey& key : estimateKeys()) {
    const std::string comment = "# " + std::string(key.comment) + "\n";
    // Looks for the comment line directly followed by the key's line, for example "#
    // 印刷の上余白（1～5）\ntopMargin = ". A key not written in that form is left out.
    const std::size_t at = text.find(comment + std::string(key.name) + " = ");
    if (key.name == skip || at == std::string::npos) continue;
    // The search for the line end starts past the comment, whose own line end would otherwise cut
    // the piece short. The + 1 takes in the line end of the key's line, so the pieces join without
    // a gap.
    out += text.substr(at, text.find('\n', at + comment.size()) + 1 - at);
  }
  return out;
}

TEST(EstimateTomlEditTest, RewritesOnlyWhatChangedAndReadsBackToTheSavedEstimate) {
  for (EditCase& c : editCases()) {
    SCOPED_TRACE(c.what);
    // The conversion comes before the parse, so the document is read from the same bytes that are
    // edited below.
    if (c.crlf) c.before = withCrlf(c.before);
    EstimateDocument document = read(c.before);
    c.change(document);
    // Built after the change, so the appended lines carry the values of the changed document.
    if (c.after.empty()) c.after = "directCost = 7000\n" + appendedKeys(document, "directCost");
    // The results part is keihi's own, always as formatEstimateToml ends.
    std::string expected = c.after + resultsPart(document);
    // The whole expected text is converted once, after joining, so the estimator's part and the
    // results take the same line ends.
    if (c.crlf) expected = withCrlf(expected);

    const std::string edited = editEstimateToml(c.before, document);
    EXPECT_EQ(edited, expected);
    // The byte comparison alone would not show that the text still parses to the saved estimate.
    // Reading it back catches an escape or number form that looks right but yields another value.
    expectSameInputs(read(edited), document);
    // A second save of the same estimate changes nothing.
    EXPECT_EQ(editEstimateToml(edited, document), edited);
  }
}

TEST(EstimateTomlEditTest, FreshResultsReplaceTheOldWhateverTheyHeld) {
  EstimateDocument document = read(kHandWritten);
  // The document is saved just as it was read, so the results must be renewed even when no key has
  // changed.
  const std::string edited = editEstimateToml(kHandWritten, document);
  EXPECT_EQ(edited.find("constructionPrice = 1\n"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("# 古い結果"), std::string::npos) << edited;
  EXPECT_NE(edited.find("\n[results]\n"), std::string::npos) << edited;

  // Below 1,000 yen there are none; the comment saying so goes at the next save.
  document.estimate.inputs.directCost = 500;
  // A cost of 500 is below the limit, so the [results] table has to disappear and not remain with
  // the figures for 12,000,000.
  const std::string none = editEstimateToml(edited, document);
  EXPECT_EQ(none.find("[results]"), std::string::npos) << none;
  document.estimate.inputs.directCost = 12000000;
  std::string again = edited;
  // The 10 is the length of "12_000_000". The first save kept that form because the value was
  // unchanged, but going to 500 and back rewrites the number, so it returns as plain digits.
  again.replace(again.find("12_000_000"), 10, "12000000");
  EXPECT_EQ(editEstimateToml(none, document), again);
}

TEST(EstimateTomlEditTest, AFileKeihiWroteIsWrittenAsAFreshFileWouldBe) {
  EstimateDocument first = defaultDocument();
  first.estimate.inputs.directCost = 35000000;
  first.estimate.settings.projectName = "本管工事";
  EstimateDocument second = first;
  // The new values take in a fraction, a category and a key outside the estimate, so each edit in
  // place must use the same number form as a fresh file.
  second.estimate.inputs.directCost = 36000000.5;
  second.estimate.settings.environmentCategory = 3;
  second.paperLayout = 2;
  EXPECT_EQ(editEstimateToml(formatEstimateToml(first), second), formatEstimateToml(second));
  // With empty text every key is missing, so appending them all must give the same order, comments
  // and spacing as a fresh file.
  EXPECT_EQ(editEstimateToml("", second), formatEstimateToml(second));
}

TEST(EstimateTomlEditTest, ResultsAmongTheKeysAreRewrittenWhole) {
  // Dotted keys or an inline table put [results] among the estimator's
  // lines, where no line is keihi's own alone: the whole file is written anew.
  for (const char* before : {"directCost = 5000 # 概算\nresults = { constructionPrice = 1 }\n",
                             "# 概算\nresults.constructionPrice = 1\ndirectCost = 5000\n"}) {
    SCOPED_TRACE(before);
    EstimateDocument document = read(before);
    document.estimate.inputs.directCost = 6000;
    // The expected text is made from the document alone, so the layout of the old text plays no
    // part in it, while the cost changed to 6000 must still arrive.
    EXPECT_EQ(editEstimateToml(before, document), formatEstimateToml(document));
  }
}

}  // namespace
