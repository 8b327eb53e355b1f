// Terminal benchmarks of keihi on a pseudo-terminal of 80x25:
//   keihi_pty_driver PROGRAM startup [RUNS] [TERM] [LANG]
//     start-up to the first complete settings screen: median and p90;
//   keihi_pty_driver PROGRAM screens [RUNS] [TERM] [LANG]
//     from the Enter of an answer to the last byte of the next screen, and the
//     bytes that screen took, for the settings screen, the input menu, the
//     result screen and the report: medians over RUNS sessions.
// Figures only: nothing here passes or fails on a time.
#include <linux/magic.h>
#include <sys/statfs.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/flow_texts.h"
#include "app/input_menu_texts.h"
#include "app/settings_texts.h"
#include "bench/pty_session.h"

namespace {

using std::chrono::milliseconds;

// How long the output must stay quiet after a screen's last expected text
// before its last byte is taken to have come.
constexpr milliseconds kQuiet{50};
// How long the echo of typed keys is given before the Enter.
constexpr milliseconds kEchoQuiet{20};
constexpr milliseconds kScreenTimeout{5000};

// The row's text holds `text`, trailing blanks aside (a row is compared as shown).
bool rowShows(const VtScreen& screen, int row, std::string_view text) {
  text.remove_suffix(text.size() - (text.find_last_not_of(' ') + 1));
  return screen.rowContains(row, text);
}

bool anyRowShows(const VtScreen& screen, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (rowShows(screen, row, text)) return true;
  }
  return false;
}

std::string withAnswerMark(std::string_view prompt) { return std::string(prompt) + "? "; }

// The settings screen with its command prompt on row 24 and the label line.
bool settingsComplete(const VtScreen& s) {
  return rowShows(s, 24, withAnswerMark(settings_texts::kCommandPrompt)) &&
         rowShows(s, 23, settings_texts::kEnvironmentOption3) &&
         rowShows(s, 25, settings_texts::kNextScreenWord);
}

bool basePromptShown(const VtScreen& s) {
  return rowShows(s, 24, withAnswerMark(settings_texts::kBasePrompt));
}

// Drawn again with base category 3 chosen.
bool settingsShowBase3(const VtScreen& s) {
  return settingsComplete(s) &&
         rowShows(s, 10,
                  std::string(settings_texts::kBaseOption3) +
                      std::string(settings_texts::kCategoryValueLabel) + " 3");
}

bool menuComplete(const VtScreen& s) {
  return rowShows(s, 23, withAnswerMark(input_menu_texts::kCommandPrompt)) &&
         rowShows(s, 22, input_menu_texts::kItemZeroRow) &&
         rowShows(s, 25, input_menu_texts::kBuiltUpEnvironmentWord) && s.row(24).empty();
}

bool directCostPromptShown(const VtScreen& s) {
  return rowShows(s, 24, withAnswerMark(input_menu_texts::kDirectCostLabel));
}

bool menuShowsDirectCost(const VtScreen& s) {
  return menuComplete(s) && rowShows(s, 12, "12,000,000.");
}

bool printQuestionShown(const VtScreen& s) {
  return rowShows(s, 24, withAnswerMark(flow_texts::kPrintQuestion)) && s.row(25).empty();
}

bool paperPromptShown(const VtScreen& s) {
  return anyRowShows(s, withAnswerMark(flow_texts::kPaperPrompt));
}

bool marginPromptShown(const VtScreen& s) {
  return anyRowShows(s, withAnswerMark(flow_texts::kMarginPrompt));
}

bool finalQuestionShown(const VtScreen& s) {
  return anyRowShows(s, withAnswerMark(flow_texts::kFinalQuestion));
}

using ScreenTest = bool (*)(const VtScreen&);

// One answer of the session and the screen it leads to; a named step is
// reported.
struct SessionStep {
  const char* name;  // nullptr: only on the way
  std::string_view answer;
  ScreenTest shows;
};

constexpr SessionStep kSteps[] = {
    {nullptr, "2", basePromptShown},
    {"settings, redraw after a category (2, 3)", "3", settingsShowBase3},
    {"input menu, first drawing (N)", "N", menuComplete},
    {nullptr, "2", directCostPromptShown},
    {"input menu, redraw after one amount", "12000000", menuShowsDirectCost},
    {"result screen (計算)", "計算", printQuestionShown},
    {nullptr, "Y", paperPromptShown},
    {nullptr, "1", marginPromptShown},
    {"report, B4 with margin 1 (Y, 1, 1)", "1", finalQuestionShown},
};

double inMilliseconds(BenchClock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Nearest rank: the smallest value with at least `fraction` of the values at
// or below it.
double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

[[noreturn]] void fail(const std::string& what, const PtySession& session) {
  std::fprintf(stderr, "keihi_pty_driver: %s\n--- screen ---\n", what.c_str());
  for (int row = 1; row <= 25; ++row)
    std::fprintf(stderr, "%2d|%s\n", row, session.screen().row(row).c_str());
  std::exit(1);
}

// A private working directory for the reports of the runs, removed at the end.
struct ScratchDirectory {
  std::filesystem::path path;
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keihi-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void startOrFail(PtySession& session, const PtyOptions& options) {
  std::string reason;
  if (!session.start(options, reason)) {
    std::fprintf(stderr, "keihi_pty_driver: %s\n", reason.c_str());
    std::exit(1);
  }
}

void endSession(PtySession& session, std::string_view quit) {
  session.type(quit);
  session.finish(milliseconds(2000));
}

// The baseline: a bare `true` started the same way (same pty, environment
// and directory), from the fork to its exit; always under C.UTF-8, where
// it loads no locale of its own (under ja_JP.UTF-8 coreutils' true reads
// the locale and its message catalog, and would flatter the ratio).
double bareTrueStartup(const PtyOptions& options) {
  PtyOptions bare = options;
  bare.lang = "C.UTF-8";
  bare.program = std::filesystem::exists("/usr/bin/true") ? "/usr/bin/true" : "/bin/true";
  PtySession session;
  startOrFail(session, bare);
  BenchClock::time_point ended;
  if (!session.waitSilentExit(ended)) {
    std::fprintf(stderr, "keihi_pty_driver: %s did not run cleanly\n", bare.program.c_str());
    std::exit(1);
  }
  return inMilliseconds(ended - session.startedAt());
}

// Start-up runs alternate with runs of the baseline, so that both see the
// same load on the machine.
int runStartup(const PtyOptions& options, int runs) {
  std::vector<double> times, baseline;
  for (int run = 0; run < runs; ++run) {
    baseline.push_back(bareTrueStartup(options));
    PtySession session;
    startOrFail(session, options);
    BenchClock::time_point complete;
    if (!session.waitFor(settingsComplete, kScreenTimeout, complete))
      fail("the settings screen did not appear", session);
    times.push_back(inMilliseconds(complete - session.startedAt()));
    session.waitQuiet(kQuiet);
    endSession(session, "Q\r");
  }
  const double median = percentile(times, 0.5);
  const double bareMedian = percentile(baseline, 0.5);
  std::printf(
      "start-up to the complete settings screen (%s, LANG=%s, %dx%d, %d runs): median %.2f ms, "
      "p90 %.2f ms\n",
      options.term.c_str(), options.lang.c_str(), options.columns, options.rows, runs, median,
      percentile(times, 0.9));
  std::printf(
      "  a bare true started the same way, in turn with them: median %.2f ms, p90 %.2f ms; "
      "start-up %.1fx true\n",
      bareMedian, percentile(baseline, 0.9), median / bareMedian);
  return 0;
}

// Whether the reports go to memory (tmpfs) or to a disk, for the figures' heading.
const char* fileSystemName(const std::string& directory) {
  struct statfs info {};
  if (::statfs(directory.c_str(), &info) != 0) return "an unknown file system";
  return info.f_type == TMPFS_MAGIC ? "tmpfs" : "a disk file system (set TMPDIR to a tmpfs)";
}

int runScreens(const PtyOptions& options, int runs) {
  constexpr std::size_t kStepCount = std::size(kSteps);
  std::vector<double> firstBytes;
  std::vector<std::vector<double>> times(kStepCount), bytes(kStepCount);
  for (int run = 0; run < runs; ++run) {
    PtySession session;
    startOrFail(session, options);
    BenchClock::time_point at;
    if (!session.waitFor(settingsComplete, kScreenTimeout, at))
      fail("the settings screen did not appear", session);
    session.waitQuiet(kQuiet);
    firstBytes.push_back(static_cast<double>(session.bytesRead()));

    for (std::size_t i = 0; i < kStepCount; ++i) {
      const SessionStep& step = kSteps[i];
      session.type(step.answer);
      session.waitQuiet(kEchoQuiet);  // the echo of the typed answer is not the screen
      const long before = session.bytesRead();
      const BenchClock::time_point enter = BenchClock::now();
      session.type("\r");
      if (!session.waitFor(step.shows, kScreenTimeout, at))
        fail("no screen after the answer \"" + std::string(step.answer) + "\"", session);
      const BenchClock::time_point last = session.waitQuiet(kQuiet);
      times[i].push_back(inMilliseconds(last - enter));
      bytes[i].push_back(static_cast<double>(session.bytesRead() - before));
    }
    endSession(session, "Y\r");
  }

  std::printf(
      "screens (%s, %dx%d, medians of %d sessions; quiet after the screen: %lld ms; "
      "reports written on %s)\n",
      options.term.c_str(), options.columns, options.rows, runs,
      static_cast<long long>(kQuiet.count()), fileSystemName(options.directory));
  std::printf("  %-44s %14s %8s\n", "screen", "Enter->last", "bytes");
  std::printf("  %-44s %14s %8.0f\n", "settings, first drawing (start-up)", "-",
              percentile(firstBytes, 0.5));
  for (std::size_t i = 0; i < kStepCount; ++i) {
    if (kSteps[i].name == nullptr) continue;
    // Count display columns, not bytes, so that the Japanese names line up.
    std::string name = kSteps[i].name;
    int shown = 0;
    for (std::size_t k = 0; k < name.size(); ++k) {
      if ((static_cast<unsigned char>(name[k]) & 0xC0) != 0x80) {
        shown += static_cast<unsigned char>(name[k]) >= 0xE0 ? 2 : 1;
      }
    }
    name.append(static_cast<std::size_t>(std::max(0, 44 - shown)), ' ');
    std::printf("  %s %11.2f ms %8.0f\n", name.c_str(), percentile(times[i], 0.5),
                percentile(bytes[i], 0.5));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "C.UTF-8");  // widths as the terminal counts them
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM startup|screens [RUNS] [TERM] [LANG]\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : (mode == "startup" ? 50 : 10);
  ScratchDirectory scratch;
  PtyOptions options;
  options.program = std::filesystem::absolute(argv[1]).string();
  options.directory = scratch.path.string();
  if (argc > 4) options.term = argv[4];
  if (argc > 5) options.lang = argv[5];
  if (mode == "startup") return runStartup(options, runs);
  if (mode == "screens") return runScreens(options, runs);
  std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
  return 2;
}
