/*
 * Turns argv into a CommandLine or a usage error, then runs the command it names. The first
 * argument picks a row of kCommands; that row's table drives getopt_long in parseOptions,
 * setOption checks and stores each value, and parseCommandLine then refuses combinations and
 * operand counts the command cannot take. A line that begins with no command word is read as the
 * options and FILE of the screens. runCommandLine reads the line a second time in the user's
 * language for help or an error, so parsing must start from nothing each time. acceptedOptions and
 * commandWords list what the same tables hold.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/calc_command.h"
#include "app/compare_command.h"
#include "app/print_command.h"
#include "app/screens_command.h"
#include "app/serve_program.h"
#include "app/usage_texts.h"
#include "estimate_file/field_rules.h"
#include "platform/system/messages.h"
#include "platform/system/replacing_file.h"
#include "platform/terminal/line_input.h"
#include "platform/text/shown_text.h"

namespace {

using namespace usage_texts;

// Long options without a short form get values above any character.
enum OptionCode {
  kFormat = 256,
  kEncoding,
  kHeader,
  kPaper,
  kMargin,
  kText,
  kListen,
  kRoot,
  kAllowHost,
  kTimeout,
  kCombine,
  kCover,
  kJobs,
  kPdf
};

// The null flag pointer in each row makes getopt_long return the row's last field as the code. The
// row with a null name ends the table, both for getopt_long and for the loop in acceptedOptions.
constexpr option kTopOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// --output carries the code 'o', so it and the short -o reach the same case of setOption.
// parseOptions compares the address of this table to decide whether -o is allowed.
constexpr option kCalcOptions[] = {
    {"format", required_argument, nullptr, kFormat},
    {"encoding", required_argument, nullptr, kEncoding},
    {"header", required_argument, nullptr, kHeader},
    {"output", required_argument, nullptr, 'o'},
    {"jobs", required_argument, nullptr, kJobs},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

constexpr option kPrintOptions[] = {
    {"paper", required_argument, nullptr, kPaper},
    {"margin", required_argument, nullptr, kMargin},
    {"text", no_argument, nullptr, kText},
    {"combine", no_argument, nullptr, kCombine},
    {"cover", no_argument, nullptr, kCover},
    {"jobs", required_argument, nullptr, kJobs},  // threads for the PDFs
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

constexpr option kServeOptions[] = {
    {"listen", required_argument, nullptr, kListen},
    {"root", required_argument, nullptr, kRoot},
    {"allow-host", required_argument, nullptr, kAllowHost},
    {"timeout", required_argument, nullptr, kTimeout},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// --format and --paper share their codes with calc and print. setOption tells the two kinds of
// --format apart by the command, not by the code.
constexpr option kCompareOptions[] = {
    {"format", required_argument, nullptr, kFormat},
    {"pdf", no_argument, nullptr, kPdf},
    {"paper", required_argument, nullptr, kPaper},
    {"output", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// One command word and what it parses.
struct CommandWord {
  std::string_view word;
  Command command;
  const option* options;
  const char* usage;
  const HelpPage* help;
};

// "help" has no row because it takes a command word and no options; parseCommandLine handles it
// first and commandWords adds it by hand.
constexpr CommandWord kCommands[] = {
    {"calc", Command::Calc, kCalcOptions, kCalcUsage, &kCalcHelp},
    {"print", Command::Print, kPrintOptions, kPrintUsage, &kPrintHelp},
    {"serve", Command::Serve, kServeOptions, kServeUsage, &kServeHelp},
    {"compare", Command::Compare, kCompareOptions, kCompareUsage, &kCompareHelp},
};

// The comparison is exact, so "Calc" is no command: it falls through to the screens as the name of
// a FILE. The pointer is into a constant table and stays valid for the whole run.
const CommandWord* findCommand(std::string_view word) {
  for (const CommandWord& command : kCommands) {
    if (command.word == word) return &command;
  }
  return nullptr;
}

// The result is false in every case, so that a parser can fill the error and leave in one return
// statement.
bool usageError(UsageError* error, std::string problem, const char* usage) {
  error->problem = std::move(problem);
  error->usage = usage;
  return false;
}

// A problem quoting what was given, which may hold any byte: in its shown
// form (shownText), inside the message in the user's language.
std::string problemWith(const char* message, std::string_view given) {
  return translateWith(message, shownText(given));
}

// The problem getopt_long found with the option before optind.
std::string optionProblem(int code, char* const argv[]) {
  // With "--bogus=3" the argument before optind is the whole "--bogus=3", and the cut at '=' below
  // leaves "--bogus". A short option may stand in a cluster such as "-hx", where only optopt tells
  // which letter was wrong.
  const std::string given = argv[optind - 1];
  if (code == ':') return problemWith(N_("option '%s' needs a value"), given);
  if (optopt != 0 && !given.starts_with("--")) {
    return problemWith(N_("unknown option '%s'"), std::string("-") + static_cast<char>(optopt));
  }
  return problemWith(N_("unknown option '%s'"), given.substr(0, given.find('=')));
}

// The margin as the print dialogue reads it: a number from 1 to 5.
std::optional<float> parseMargin(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const NumberAnswer answer = readNumberAnswer(text, NumberWidth::Single);
  // An empty text from topMarginRefusal means that the value is accepted. The range is decided
  // there, so the limits named in the message of --margin have to agree with it.
  if (answer.outcome != LineOutcome::Accepted || !topMarginRefusal(answer.value).empty()) {
    return std::nullopt;
  }
  return static_cast<float>(answer.value);
}

// A word an option takes and what it stands for.
struct OptionWord {
  std::string_view word;
  // An int, so that one wordValue serves several enums and the paper numbers; setOption casts it
  // back to the type of the field it fills.
  int value;
};

constexpr OptionWord kFormatWords[] = {{"csv", static_cast<int>(ResultsFormat::Csv)},
                                       {"json", static_cast<int>(ResultsFormat::Json)},
                                       {"xlsx", static_cast<int>(ResultsFormat::Xlsx)}};
// Kept apart from kFormatWords because calc does not take "text".
constexpr OptionWord kCompareFormatWords[] = {{"text", static_cast<int>(ResultsFormat::Text)},
                                              {"csv", static_cast<int>(ResultsFormat::Csv)},
                                              {"json", static_cast<int>(ResultsFormat::Json)},
                                              {"xlsx", static_cast<int>(ResultsFormat::Xlsx)}};
constexpr OptionWord kEncodingWords[] = {{"utf-8", static_cast<int>(OutputEncoding::Utf8)},
                                         {"utf-8-bom", static_cast<int>(OutputEncoding::Utf8Bom)},
                                         {"cp932", static_cast<int>(OutputEncoding::Cp932)}};
constexpr OptionWord kHeaderWords[] = {{"en", static_cast<int>(HeadingChoice::English)},
                                       {"ja", static_cast<int>(HeadingChoice::Japanese)}};
constexpr OptionWord kPaperWords[] = {{"b4", 1}, {"a4", 2}};

// The value of the option's word; every option's words are compared the
// same way, in either case (JSON as json, A4 as a4).
template <std::size_t N>
std::optional<int> wordValue(const OptionWord (&words)[N], std::string_view given) {
  // Only the given text is lowered, by adding 32 to A-Z ('A' 65 becomes 'a' 97), so the words in
  // the tables must be written in lower case or they can never match.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (const OptionWord& entry : words) {
    // Equal lengths are needed before the loop below, which indexes both texts by the length of
    // the given one. It also keeps "utf-8" from matching "utf-8-bom".
    if (entry.word.size() != given.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < given.size() && same; ++i) same = entry.word[i] == lower(given[i]);
    if (same) return entry.value;
  }
  return std::nullopt;
}

// Stores one option in out, or returns false with the problem set. A repeated option replaces its
// earlier value, except --allow-host, whose names add up.
bool setOption(int code, std::string_view value, CommandLine* out, std::string* problem) {
  switch (code) {
    case kFormat:
      // This relies on parseCommandLine having set the command before it calls parseOptions.
      if (out->command == Command::Compare) {
        if (const std::optional<int> format = wordValue(kCompareFormatWords, value)) {
          out->format = static_cast<ResultsFormat>(*format);
          return true;
        }
        *problem = problemWith(N_("--format must be text, csv, json or xlsx, not '%s'"), value);
        return false;
      }
      if (const std::optional<int> format = wordValue(kFormatWords, value)) {
        out->format = static_cast<ResultsFormat>(*format);
        return true;
      }
      *problem = problemWith(N_("--format must be csv, json or xlsx, not '%s'"), value);
      return false;
    case kEncoding:
      if (const std::optional<int> encoding = wordValue(kEncodingWords, value)) {
        out->encoding = static_cast<OutputEncoding>(*encoding);
        return true;
      }
      *problem = problemWith(N_("--encoding must be utf-8, utf-8-bom or cp932, not '%s'"), value);
      return false;
    case kHeader:
      if (const std::optional<int> heading = wordValue(kHeaderWords, value)) {
        out->heading = static_cast<HeadingChoice>(*heading);
        return true;
      }
      *problem = problemWith(N_("--header must be en or ja, not '%s'"), value);
      return false;
    case 'o':
      if (value.empty()) {
        *problem = translate(N_("the -o FILE name is empty"));
        return false;
      }
      out->output = value;
      return true;
    case kPaper:
      if (const std::optional<int> paper = wordValue(kPaperWords, value)) {
        out->paperLayout = *paper;
        return true;
      }
      *problem = problemWith(N_("--paper must be B4 or A4, not '%s'"), value);
      return false;
    case kMargin:
      out->topMargin = parseMargin(value);
      if (!out->topMargin) {
        *problem = problemWith(N_("--margin must be a number from 1 to 5, not '%s'"), value);
        return false;
      }
      return true;
    case kCombine:
      out->combine = true;
      return true;
    case kCover:
      out->cover = true;
      return true;
    case kText:
      out->text = true;
      return true;
    case kListen:
      if (value.empty()) {
        *problem = translate(N_("--listen needs ADDRESS:PORT"));
        return false;
      }
      out->listen = value;
      return true;
    case kRoot:
      if (value.empty()) {
        *problem = translate(N_("--root needs a folder"));
        return false;
      }
      out->root = value;
      return true;
    case kAllowHost:
      if (value.empty() || value.find_first_of("/:@ ") != std::string_view::npos) {
        *problem = problemWith(N_("--allow-host takes a host name, not '%s'"), value);
        return false;
      }
      out->allowHosts.emplace_back(value);
      return true;
    case kJobs: {
      int jobs = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), jobs);
      // from_chars stops at the first character that is no digit, so "8x" is caught by the test of
      // end. An empty value, "+8" and a number too large for int set ec. A 0 is refused although
      // CommandLine uses 0 for "not given", so the default cannot be asked for by number.
      if (ec != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMaxJobs) {
        *problem = problemWith(N_("--jobs must be a number from 1 to 256, not '%s'"), value);
        return false;
      }
      out->jobs = jobs;
      return true;
    }
    case kTimeout: {
      int seconds = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (ec != std::errc() || end != value.data() + value.size() || seconds < 1 ||
          seconds > 3600) {
        *problem = problemWith(N_("--timeout must be a number of seconds from 1 to 3600, not '%s'"),
                               value);
        return false;
      }
      out->timeoutSeconds = seconds;
      return true;
    }
    case kPdf:
      out->pdf = true;
      return true;
    default:
      // Each code in the option tables has a case above. A new option without one would end here
      // as a usage error with an empty problem.
      return false;
  }
}

// Runs getopt_long over argv from first on; the operands are left in files.
bool parseOptions(int argc, char* const argv[], int first, const option* options, const char* usage,
                  CommandLine* out, UsageError* error, bool* help, bool* version) {
  // optind 0 makes glibc start afresh. The leading '-' hands over operands
  // in order as code 1, so options may follow operands whatever
  // POSIXLY_CORRECT says; ':' reports a missing value as ':', and opterr 0
  // keeps getopt's own messages off stderr.
  optind = 0;
  opterr = 0;
  const int count = argc - first + 1;
  // getopt_long skips its element 0 as the program name, so the window starts one before first.
  // For "keihi calc a.csv b.csv" first is 2, args[0] is "calc" and count is 3; for the screens
  // first is 1 and args is argv itself.
  char* const* args = argv + first - 1;
  for (;;) {
    // The short letters are the same for every command, and those a command does not take are
    // refused below. getopt_long also accepts an unambiguous beginning of a long name, --enc for
    // --encoding, so adding an option can make such a shortening ambiguous.
    int code = getopt_long(count, args, "-:hVo:", options, nullptr);
    if (code == -1) break;
    if (code == 1) {
      out->files.emplace_back(optarg);
      continue;
    }
    if (code == 'h') {
      *help = true;
      // Reading goes on after help, so a wrong option later on the line is still a usage error.
      continue;
    }
    if (code == 'V' && version != nullptr) {
      *version = true;
      continue;
    }
    // A new command that takes -o has to be added to this condition as well as getting an "output"
    // row; with the row alone its -o would be refused.
    if (code == '?' || code == ':' || code == 'V' ||
        (code == 'o' && options != kCalcOptions && options != kCompareOptions)) {
      // getopt_long accepted these letters, so it did not set optopt. In "print -o x.pdf" the
      // argument before optind is already "x.pdf", and optopt is what makes the message name "-o".
      if (code == 'V' || code == 'o') optopt = code;
      return usageError(error, optionProblem(code, args), usage);
    }
    std::string problem;
    // optarg is null for an option without a value, and a string_view must not be built from a
    // null pointer.
    if (!setOption(code, optarg != nullptr ? optarg : "", out, &problem)) {
      return usageError(error, problem, usage);
    }
  }
  // The operands after "--".
  for (int i = optind; i < count; ++i) out->files.emplace_back(args[i]);
  return true;
}

void writeAll(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

// Clears out first, so a second call carries nothing over from the one before. When it returns
// false, out may be partly filled and only error is meant to be read.
bool parseCommandLine(int argc, char* const argv[], CommandLine* out, UsageError* error) {
  *out = CommandLine{};
  // The defaults of CommandLine already mean the screens with no file.
  if (argc < 2) return true;

  const std::string_view first = argv[1];
  if (first == "help") {
    out->command = Command::Help;
    out->helpPage = &kHelp;
    if (argc > 3) return usageError(error, translate(N_("help takes one command")), kUsage);
    if (argc == 3) {
      const CommandWord* command = findCommand(argv[2]);
      if (command == nullptr) {
        return usageError(error, problemWith(N_("no command '%s'"), argv[2]), kUsage);
      }
      out->helpPage = command->help;
    }
    return true;
  }

  if (const CommandWord* command = findCommand(first)) {
    out->command = command->command;
    // The comparison is for people first: text unless told otherwise.
    if (out->command == Command::Compare) out->format = ResultsFormat::Text;
    bool help = false;
    if (!parseOptions(argc, argv, 2, command->options, command->usage, out, error, &help,
                      nullptr)) {
      return false;
    }
    // Comes before the checks of combinations, so "calc --help --format xlsx" shows the help
    // instead of asking for -o.
    if (help) {
      out->command = Command::Help;
      out->helpPage = command->help;
      return true;
    }
    if (out->command == Command::Calc && out->files.empty()) out->files.emplace_back("-");
    // Compares with the defaults and not with what was typed, so "--format json --encoding utf-8"
    // passes. Commands without these options keep the defaults of both fields or, for compare, of
    // the encoding, and are not refused here.
    if (out->format != ResultsFormat::Csv && out->encoding != OutputEncoding::Utf8) {
      return usageError(error,
                        translate(N_("--encoding is for CSV; JSON and xlsx are always UTF-8")),
                        command->usage);
    }
    if (out->format == ResultsFormat::Json && out->heading != HeadingChoice::Default) {
      return usageError(error,
                        translate(N_("--header is for CSV and xlsx; JSON keeps the field names")),
                        command->usage);
    }
    if (out->format == ResultsFormat::Xlsx &&
        (out->output.empty() || out->output == "-" || outputNamesTerminal(out->output))) {
      return usageError(
          error, translate(N_("--format xlsx needs -o FILE: a workbook is no text for a terminal")),
          command->usage);
    }
    if (out->command == Command::Print && out->files.empty()) {
      return usageError(error, translate(N_("print needs at least one FILE")), command->usage);
    }
    if (out->command == Command::Serve && !out->files.empty()) {
      return usageError(error, translate(N_("serve takes no FILE; its files are those in --root")),
                        command->usage);
    }
    if (out->command == Command::Compare && out->pdf && !out->output.empty()) {
      return usageError(
          error, translate(N_("--pdf names its file as the report files are; it takes no -o FILE")),
          command->usage);
    }
    // runCompareCommand reads files[0] and files[1] without a check of its own and depends on this
    // one.
    if (out->command == Command::Compare && out->files.size() != 2) {
      return usageError(error, translate(N_("compare takes two estimates, BEFORE and AFTER")),
                        command->usage);
    }
    return true;
  }

  bool help = false;
  bool version = false;
  if (!parseOptions(argc, argv, 1, kTopOptions, kUsage, out, error, &help, &version)) {
    return false;
  }
  // Help wins over version when both are given, and over the count of files: "keihi --help calc"
  // leaves "calc" among the files and still shows the general page.
  if (help) {
    out->command = Command::Help;
    out->helpPage = &kHelp;
    return true;
  }
  if (version) {
    out->command = Command::Version;
    return true;
  }
  if (out->files.size() > 1) {
    return usageError(
        error,
        translateWith(N_("the screens open one FILE, not %s"), std::to_string(out->files.size())),
        kUsage);
  }
  // runCommandLine passes an empty string to the screens for "no file", so an empty name given by
  // the user would be taken for none.
  if (out->files.size() == 1 && out->files[0].empty()) {
    return usageError(error, translate(N_("the FILE name is empty")), kUsage);
  }
  if (out->files.size() == 1 && out->files[0] == "-") {
    return usageError(
        error, translate(N_("the screens read their answers from standard input, not an estimate")),
        kUsage);
  }
  return true;
}

std::vector<AcceptedOption> acceptedOptions() {
  std::vector<AcceptedOption> options;
  auto add = [&](std::string_view command, const option* table) {
    for (const option* o = table; o->name != nullptr; ++o) {
      // Codes from 256 up belong to options with only a long name and give 0 here; 'o', 'h' and
      // 'V' are below it and are their own short names.
      const char shortName = o->val < 256 ? static_cast<char>(o->val) : 0;
      options.push_back({command, o->name, shortName});
    }
  };
  add("", kTopOptions);
  for (const CommandWord& command : kCommands) add(command.word, command.options);
  return options;
}

std::vector<std::string_view> commandWords() {
  std::vector<std::string_view> words{"help"};
  for (const CommandWord& command : kCommands) words.push_back(command.word);
  return words;
}

int runCommandLine(int argc, char* argv[], ServeRunner runServe) {
  CommandLine line;
  UsageError error;
  // The help and the usage errors speak the user's language: the line is
  // read again in it for their texts. Whatever else runs speaks the
  // program's own, and its start looks for no catalog.
  useProgramLanguage();
  if (!parseCommandLine(argc, argv, &line, &error) || line.command == Command::Help) {
    useUserLanguage();
    if (!parseCommandLine(argc, argv, &line, &error)) {
      writeAll(stderr, "keihi: " + error.problem + "\n");
      writeAll(stderr, translate(error.usage));
      return 2;
    }
    // Wherever parseCommandLine sets Command::Help it sets helpPage too, and a new way to reach
    // Help must keep to that, since the pointer is used unchecked.
    writeAll(stdout, helpPageText(*line.helpPage));
    // Text still in the stream's buffer goes out at this flush, so a full disk may show itself
    // only here, as status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  switch (line.command) {
    case Command::Help:
      break;
    case Command::Version:
      writeAll(stdout, kVersion);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Command::Calc:
      return runCalcCommand(line);
    case Command::Print:
      return runPrintCommand(line);
    case Command::Serve:
      // The line has been parsed by now, so a usage error ends with status 2 before the other
      // program is started. That program is handed the whole argv, not the parsed line.
      return runServe != nullptr ? runServe(line) : runServeProgram(argv);
    case Command::Compare:
      return runCompareCommand(line);
    case Command::Screens:
      break;
  }
  return runScreensCommand(line.files.empty() ? std::string() : line.files[0]);
}
