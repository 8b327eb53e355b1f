// The command line: which command runs, on which files, with which options.
// Parsed with getopt_long; nothing here opens a file or the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace usage_texts {
struct HelpPage;
}

enum class Command { Screens, Calc, Print, Serve, Compare, Help, Version };

enum class ResultsFormat { Csv, Json, Xlsx, Text };

// The encoding of calc's CSV: UTF-8, UTF-8 behind a byte-order mark (which
// tells Excel it is UTF-8), or code page 932.
enum class OutputEncoding { Utf8, Utf8Bom, Cp932 };

// The language of calc's headings, when given.
enum class HeadingChoice { Default, English, Japanese };

// The most threads --jobs takes.
inline constexpr int kMaxJobs = 256;

struct CommandLine {
  Command command = Command::Screens;
  // keihi FILE: at most one; calc: none means standard input; print: one or more.
  std::vector<std::string> files;
  const usage_texts::HelpPage* helpPage = nullptr;  // the page that Help shows

  // calc
  ResultsFormat format = ResultsFormat::Csv;
  OutputEncoding encoding = OutputEncoding::Utf8;  // --encoding
  HeadingChoice heading = HeadingChoice::Default;  // --header: CSV English, xlsx Japanese
  std::string output;                              // -o FILE; empty: standard output
  // --jobs: threads for CSV input, and print's for the PDFs; 0: the CPUs
  // the process may use
  int jobs = 0;

  // print: the dialogue's answers when given, else the file's
  std::optional<float> paperLayout;  // 1 B4 portrait, 2 A4 landscape
  std::optional<float> topMargin;    // 1 to 5
  bool text = false;                 // --text
  bool combine = false;              // --combine: also one PDF of every report
  bool cover = false;                // --cover: the cover sheet even without a header

  // serve
  std::string listen;                   // --listen ADDRESS:PORT; empty: the default
  std::string root;                     // --root DIR; empty: the current folder
  std::vector<std::string> allowHosts;  // --allow-host NAME, each time given
  int timeoutSeconds = 10;              // --timeout: header and idle limit

  // compare: BEFORE and AFTER in files; --format text (its default), csv or
  // json; --pdf for the page instead, on --paper
  bool pdf = false;  // --pdf
};

// A usage error: what was wrong, and the usage line of the command (a
// message of usage_texts.h, translated where it is written).
struct UsageError {
  std::string problem;
  const char* usage = "";
};

// Reads argv; false with the usage error when the line is not one keihi
// knows. The problem is in the language of the messages (useUserLanguage).
bool parseCommandLine(int argc, char* const argv[], CommandLine* out, UsageError* error);

// One option that a command accepts, as the command line takes it.
struct AcceptedOption {
  std::string_view command;   // "" for keihi itself
  std::string_view longName;  // without the "--"
  char shortName = 0;         // 0 when it has none
};

// Every option of every command, and the command words ("help" among them):
// what the help pages, the manual and the completion must all name.
std::vector<AcceptedOption> acceptedOptions();
std::vector<std::string_view> commandWords();

// The command of keihi serve, which lives above this layer: keihi-serve
// hands it in; keihi itself runs keihi-serve (runServeProgram) for it.
using ServeRunner = int (*)(const CommandLine& line);

// Runs the command of the line and returns the process's exit status: 0
// done, 1 some work failed, 2 usage error.
int runCommandLine(int argc, char* argv[], ServeRunner runServe = nullptr);
