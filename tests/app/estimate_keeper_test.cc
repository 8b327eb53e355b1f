#include "app/estimate_keeper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/flow_texts.h"
#include "app/program.h"
#include "app/settings_texts.h"
#include "platform/text/sjis.h"
#include "tests/support/recording_printer.h"
#include "tests/support/screen_model_console.h"

namespace {

// One call the loop made to the store: a save (with what it saved) or the
// backup.
struct StoreCall {
  bool backup = false;
  EstimateDocument document;
};

// A run of the screens over a store that records every call and fails the
// saves it is told to.
class EstimateKeeperTest : public testing::Test {
 protected:
  EstimateKeeperTest() {
    resetEstimateDocument(store.start);
    store.name = "est.toml";
    store.save = [this](const EstimateDocument& document) {
      calls.push_back({false, document});
      EstimateSave result;
      if (failSaves > 0 || (failFrom >= 0 && calls.size() > static_cast<std::size_t>(failFrom))) {
        if (failSaves > 0) --failSaves;
        result.reason = "書き込む権限がありません";
        return result;
      }
      result.saved = true;
      result.divertedTo = divertTo;
      divertTo.clear();
      return result;
    };
    store.backup = [this](std::string* keptAs, std::string* reason) {
      calls.push_back({true, {}});
      if (failBackups > 0) {
        --failBackups;
        *reason = "空き容量がありません";
        return false;
      }
      *keptAs = "est.toml.~" + std::to_string(++backups) + "~";
      return true;
    };
  }

  void run(std::initializer_list<std::string_view> lines) {
    console.typeLines(lines);
    runProgram(console, printer, &store);
    EXPECT_EQ(console.pendingAnswers(), 0u);
  }

  std::string lastPrompt() const {
    return console.prompts().empty() ? "" : console.prompts().back();
  }

  // The row above the prompt the run ended at.
  std::string noticeRow() const { return console.trimmedRow(console.cursor().row - 1); }

  std::vector<bool> kinds() const {
    std::vector<bool> out;
    for (const StoreCall& call : calls) out.push_back(call.backup);
    return out;
  }

  EstimateStore store;
  std::vector<StoreCall> calls;
  int failSaves = 0;
  int failBackups = 0;
  // The saves from this one on (0 the first) fail; -1 for none.
  int failFrom = -1;
  int backups = 0;
  // Where the next save goes instead, as when someone else changed the file.
  std::string divertTo;
  ScreenModelConsole console;
  RecordingPrinter printer;
};

TEST_F(EstimateKeeperTest, TheFirstScreenShowsTheFileAndLeavingItUnchangedSavesNothing) {
  store.start.estimate.settings.projectName = "第２工区";
  store.start.estimate.settings.transportCategory = 3;
  store.start.estimate.inputs.directCost = 12'000'000;
  // The script ends at the settings screen's prompt, as input that ends.
  run({"", "N", "B"});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(console.row(6), std::string(settings_texts::kProjectNameLabel) + "第２工区");
  EXPECT_TRUE(console.trimmedRow(14).ends_with("区分の番号  3"));
}

TEST_F(EstimateKeeperTest, EveryAcceptedChangeSavesAtOnceAndAnEntryOfTheSameValueDoesNot) {
  // name, a category refused then taken, the same category again, an
  // amount, the same amount again.
  run({"1", "工事A", "3", "4", "2", "3", "2", "N", "2", "5000", "2", "5000", "0"});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].document.estimate.settings.projectName, "工事A");
  EXPECT_EQ(calls[1].document.estimate.settings.transportCategory, 2);
  EXPECT_EQ(calls[2].document.estimate.inputs.directCost, 5000);
  EXPECT_EQ(calls[2].document.estimate.settings.projectName, "工事A");
}

TEST_F(EstimateKeeperTest, EveryCalculationAndThePrintAnswersSave) {
  store.start.estimate.inputs.directCost = 12'000'000;
  store.start.paperLayout = 2;
  // Calculate twice; print once on B4 with a margin of 3.
  run({"N", "計算", "B", "計算", "Y", "1", "3", "Y"});
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].document.paperLayout, 2) << "the file's paper until the dialogue answers";
  EXPECT_EQ(calls[1].document.paperLayout, 2);
  EXPECT_EQ(calls[2].document.paperLayout, 1);
  EXPECT_EQ(calls[2].document.topMargin, 1) << "the margin is not answered yet";
  EXPECT_EQ(calls[3].document.topMargin, 3);
}

TEST_F(EstimateKeeperTest, ARestartKeepsTheFileAsBackupThenSavesTheClearedEstimate) {
  store.start.estimate.settings.projectName = "旧";
  store.start.estimate.inputs.directCost = 12'000'000;
  run({"C", "C", "0"});
  // The second restart changes nothing and keeps the backup as it is.
  EXPECT_EQ(kinds(), (std::vector<bool>{true, false}));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].document.estimate.settings.projectName, "");
  EXPECT_EQ(calls[1].document.estimate.inputs.directCost, 0);
}

TEST_F(EstimateKeeperTest, AFailedSaveIsShownOnTheRowAboveTheNextPrompt) {
  failSaves = 1;
  run({"1", "工事A"});
  const int promptRow = console.cursor().row;
  EXPECT_EQ(lastPrompt(), settings_texts::kCommandPrompt);
  EXPECT_EQ(console.trimmedRow(promptRow - 1),
            "見積ファイルを保存できませんでした: est.toml（書き込む権限がありません）");
  EXPECT_EQ(console.colourAt(promptRow - 1, 1), 7);
  EXPECT_EQ(console.colourAt(promptRow, 1), 10) << "the prompt keeps its colour";
}

TEST_F(EstimateKeeperTest, AfterAFailedSaveTheNextChangeSavesEverything) {
  failSaves = 1;
  // The redraw after the failure (no change) brings no save.
  run({"1", "工事A", "", "3", "2", "0"});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].document.estimate.settings.projectName, "工事A");
  EXPECT_EQ(calls[1].document.estimate.settings.transportCategory, 2);
}

TEST_F(EstimateKeeperTest, AnEstimateLeftUnsavedIsTriedOnceMoreAtTheEnd) {
  failSaves = 1;
  run({"1", "工事A", "0"});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].document.estimate.settings.projectName, "工事A");
}

TEST_F(EstimateKeeperTest, ARestartAfterAFailedSaveSavesTheEstimateBeforeItFirst) {
  failSaves = 1;
  run({"1", "工事A", "C", "0"});
  // save (failed), save of 工事A, backup, save of the cleared estimate.
  EXPECT_EQ(kinds(), (std::vector<bool>{false, false, true, false}));
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].document.estimate.settings.projectName, "工事A");
  EXPECT_EQ(calls[3].document.estimate.settings.projectName, "");
}

TEST_F(EstimateKeeperTest, EachRestartKeepsItsOwnBackupAndTheNoticeNamesIt) {
  store.start.estimate.settings.projectName = "旧";
  // Restart, change the cleared estimate, restart again.
  run({"C", "1", "新", "C"});
  EXPECT_EQ(kinds(), (std::vector<bool>{true, false, false, true, false}));
  EXPECT_EQ(backups, 2);
  EXPECT_EQ(noticeRow(), "前の見積を残しました: est.toml.~2~");
}

TEST_F(EstimateKeeperTest, NoSaveReplacesTheFileBeforeItsBackupIsMade) {
  store.start.estimate.settings.projectName = "旧";
  failBackups = 2;
  // The restart's backup fails, so does the one before the next change;
  // the third change finds it made and saves.
  run({"C", "1", "新", "3", "2", "1", "三"});
  EXPECT_EQ(kinds(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(calls.back().document.estimate.settings.projectName, "三");
  EXPECT_EQ(calls.back().document.estimate.settings.transportCategory, 2);
  EXPECT_EQ(backups, 1);
  EXPECT_TRUE(store.unsavedReason.empty());
}

TEST_F(EstimateKeeperTest, ARunEndedBeforeTheBackupCouldBeMadeSavesNothingAndSaysWhy) {
  store.start.estimate.settings.projectName = "旧";
  failBackups = 3;
  run({"C", "1", "新", "0"});
  // At the restart, after the change, at the end: a backup tried each time.
  EXPECT_EQ(kinds(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(store.unsavedReason, "空き容量がありません");
  EXPECT_NE(console.screenText().find(
                "前の見積を残せないため保存していません: est.toml（空き容量がありません）"),
            std::string::npos);
}

TEST_F(EstimateKeeperTest, ARunEndedUnsavedSaysWhy) {
  failSaves = 2;  // the change and the try at the end
  run({"1", "工事A", "0"});
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(store.unsavedReason, "書き込む権限がありません");
}

TEST_F(EstimateKeeperTest, ASaveThatWentElsewhereSaysWhere) {
  divertTo = "est.toml.keihi-1";
  run({"1", "工事A"});
  EXPECT_EQ(noticeRow(), "ほかで変更されたファイルは残し、別名で保存しました: est.toml.keihi-1");
}

TEST_F(EstimateKeeperTest, OnceASaveWentElsewhereTheNoticesNameThatFile) {
  divertTo = "est.toml.keihi-1";
  failFrom = 1;
  run({"1", "工事A", "3", "2"});
  EXPECT_NE(console.screenText().find("見積ファイルを保存できませんでした: "
                                      "est.toml.keihi-1（書き込む権限がありません）\n 番号"),
            std::string::npos)
      << console.screenText();
}

TEST(EstimateNoticeTest, ShowsNoControlCharacterOfTheName) {
  EXPECT_EQ(saveFailedNotice("a\x1b]0;x\x07.toml", "理由"),
            "見積ファイルを保存できませんでした: a^[]0;x^G.toml（理由）");
}

TEST(EstimateNoticeTest, EveryNoticeFitsOneRowWithTheNameShortenedInItsMiddle) {
  const std::string kanji80 = [] {
    std::string name;
    for (int i = 0; i < 80; ++i) name += "見";
    return "/home/estimator/2026年度/" + name + ".toml";
  }();
  const std::string notices[] = {
      saveFailedNotice(kanji80, "ファイルを開きすぎです"),
      keptBackupNotice(kanji80 + ".~12~"),
      backupFailedNotice(kanji80, "書き込む権限がありません"),
      divertedNotice(kanji80 + ".keihi-3"),
      ownerChangedNotice(kanji80),
  };
  for (const std::string& notice : notices) {
    SCOPED_TRACE(notice);
    EXPECT_LE(sjisWidth(notice), 80);
    EXPECT_GE(sjisWidth(notice), 78) << "no more is left out than the row needs";
    EXPECT_NE(notice.find(": /home"), std::string::npos) << "the path's start stays";
    EXPECT_NE(notice.find("…"), std::string::npos);
  }
  EXPECT_TRUE(notices[0].ends_with("…見.toml（ファイルを開きすぎです）"));
  EXPECT_TRUE(notices[1].ends_with(".toml.~12~")) << "the backup's number stays";
  EXPECT_EQ(saveFailedNotice("short.toml", "理由"),
            "見積ファイルを保存できませんでした: short.toml（理由）");
}

TEST(SameDocumentValuesTest, ComparesEveryKey) {
  EstimateDocument a;
  resetEstimateDocument(a);
  EstimateDocument b = a;
  EXPECT_TRUE(sameDocumentValues(a, b));
  b.topMargin = 2;
  EXPECT_FALSE(sameDocumentValues(a, b));
  b = a;
  b.estimate.inputs.builtUpEnvironment = 1;
  EXPECT_FALSE(sameDocumentValues(a, b));
  b = a;
  b.estimate.results.constructionPrice = 5;  // results are never kept
  EXPECT_TRUE(sameDocumentValues(a, b));
}

}  // namespace
