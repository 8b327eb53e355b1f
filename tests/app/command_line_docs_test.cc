// Every option and command that the command line accepts, and every key of
// an estimate file, is named where a user looks for it: the command's
// --help (in English and in Japanese), the manual (man/keihi.1 and its
// Japanese translation) and the bash completion. A new option that one of
// them lacks fails here, naming the option and the place to write it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <regex>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/usage_texts.h"
#include "estimate_file/estimate_keys.h"
#include "platform/system/messages.h"
#include "tests/support/scratch_dir.h"

namespace {

// The --help page of the command ("" for keihi itself), as runCommandLine
// writes it in the current language.
std::string helpOf(std::string_view command) {
  std::vector<std::string> args{"keihi"};
  if (!command.empty()) args.emplace_back(command);
  args.emplace_back("--help");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  CommandLine line;
  UsageError error;
  if (!parseCommandLine(static_cast<int>(args.size()), argv.data(), &line, &error) ||
      line.helpPage == nullptr) {
    return "";
  }
  return usage_texts::helpPageText(*line.helpPage);
}

// The text of a manual page as a reader sees its words: "\-" is "-", and
// font changes go.
std::string manualWords(const std::string& roff) {
  std::string text = std::regex_replace(roff, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
}

// Whether the word stands in the text on its own: "-h" is not in "--help",
// nor "--text" in "--textual".
bool namesWord(const std::string& text, const std::string& word) {
  const std::string escaped =
      std::regex_replace(word, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  return std::regex_search(text, std::regex("(^|[^-\\w])" + escaped + "(?![-\\w])"));
}

std::string spelled(const AcceptedOption& option, bool shortForm) {
  return shortForm ? std::string("-") + option.shortName : "--" + std::string(option.longName);
}

std::string commandName(std::string_view command) {
  return command.empty() ? "keihi" : "keihi " + std::string(command);
}

// A place where the options must be named: its text, and where to write one.
struct Place {
  std::string name;
  std::string text;
};

std::vector<Place> fixedPlaces() {
  return {
      {"man/keihi.1 (its OPTIONS)", manualWords(readFile(KEIHI_SOURCE_DIR "/man/keihi.1"))},
      {"the Japanese manual (po/man/ja.po, then bash scripts/translations.sh check)",
       manualWords(readFile(KEIHI_BINARY_DIR "/man/ja/man1/keihi.1"))},
      {"completion/keihi (the command's options)", readFile(KEIHI_SOURCE_DIR "/completion/keihi")},
  };
}

TEST(CommandLineDocs, EveryOptionIsInTheHelpTheManualAndTheCompletion) {
  const std::vector<Place> places = fixedPlaces();
  for (const Place& place : places) ASSERT_FALSE(place.text.empty()) << place.name << " is empty";
  for (const AcceptedOption& option : acceptedOptions()) {
    for (bool shortForm : {false, true}) {
      if (shortForm && option.shortName == 0) continue;
      const std::string word = spelled(option, shortForm);
      const std::string help = helpOf(option.command);
      EXPECT_TRUE(namesWord(help, word))
          << commandName(option.command) << " accepts " << word
          << " but its --help does not name it (app/usage_texts.h, a piece of its own)";
      for (const Place& place : places) {
        EXPECT_TRUE(namesWord(place.text, word))
            << commandName(option.command) << " accepts " << word << " but " << place.name
            << " does not name it";
      }
    }
  }
}

// The Japanese help names every option too: an option's lines left
// untranslated still name it, a translation that lost it does not.
TEST(CommandLineDocs, EveryOptionIsInTheJapaneseHelp) {
  const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "ja_JP.UTF-8") == nullptr) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale here (scripts/install-deps.sh test makes it)";
  }
  ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
  useUserLanguage();
  ASSERT_TRUE(helpOf("").starts_with("使い方:")) << "the Japanese catalog was not found";
  for (const AcceptedOption& option : acceptedOptions()) {
    for (bool shortForm : {false, true}) {
      if (shortForm && option.shortName == 0) continue;
      EXPECT_TRUE(namesWord(helpOf(option.command), spelled(option, shortForm)))
          << commandName(option.command) << " accepts " << spelled(option, shortForm)
          << " but its Japanese --help does not name it (po/ja.po)";
    }
  }
  useProgramLanguage();
  ::unsetenv("LC_ALL");
  std::setlocale(LC_CTYPE, ctype.c_str());
}

TEST(CommandLineDocs, EveryCommandIsInTheHelpTheManualAndTheCompletion) {
  std::vector<Place> places = fixedPlaces();
  places.push_back({"the --help of keihi (app/usage_texts.h)", helpOf("")});
  for (std::string_view command : commandWords()) {
    for (const Place& place : places) {
      const std::string word =
          place.name.starts_with("completion") ? std::string(command) : commandName(command);
      EXPECT_TRUE(namesWord(place.text, word))
          << "keihi has the command " << command << " but " << place.name << " does not name it";
    }
  }
}

TEST(CommandLineDocs, EveryEstimateKeyIsInTheManual) {
  const std::vector<Place> places = fixedPlaces();
  for (const EstimateKey& key : estimateKeys()) {
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(namesWord(places[i].text, std::string(key.name)))
          << "estimate files have the key " << key.name << " but " << places[i].name
          << " does not name it (its ESTIMATE FILE)";
    }
  }
}

}  // namespace
