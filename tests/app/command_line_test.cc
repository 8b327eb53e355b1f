/*
 * Checks parseCommandLine from the outside: each test hands parse() the words typed after the
 * program's name and looks at the CommandLine or the UsageError that comes back. Accepted and
 * refused lines stand in tables, one row to a case, with the typed line traced so that a failure
 * names its row. Option values, their spelling in either case and the serve options have tests of
 * their own. The last test opens a pseudo-terminal, because the refusal it checks depends on what
 * the output name leads to.
 */
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "app/usage_texts.h"

namespace {

// What one parse gave. The error says something only when ok is false, so tests that go on to read
// the line mostly assert ok first and show the problem if it fails.
struct Parsed {
  bool ok = false;
  CommandLine line;
  UsageError error;
};

// Builds an argv like the one main receives. The arguments are taken by value because the
// program's name is put in front and the parser gets pointers to writable characters. Those
// strings end with this call, so nothing in the result may point into them.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "keihi");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers are taken once args has its final size; adding a word after this could move the
  // strings and leave argv dangling.
  for (std::string& arg : args) argv.push_back(arg.data());
  // As in main, argv ends with a null pointer that argc leaves out: for {"calc"} argc is 2 and
  // argv holds three pointers.
  argv.push_back(nullptr);
  Parsed parsed;
  parsed.ok =
      parseCommandLine(static_cast<int>(args.size()), argv.data(), &parsed.line, &parsed.error);
  return parsed;
}

// The line as typed, for the failing case's name.
std::string commandText(const std::vector<std::string>& args) {
  std::string text = "keihi";
  for (const std::string& arg : args) text += " " + arg;
  return text;
}

// A line that must parse, with the command it selects and its operands in the order typed.
struct AcceptedCase {
  std::vector<std::string> args;
  Command command;
  std::vector<std::string> files;
};

TEST(CommandLineTest, CommandsAndTheirFiles) {
  // A command's name counts only as a bare first word: "calc" selects the command, while "./calc"
  // and "-- calc" open a file in the screens. calc without a FILE reads "-", but the screens get
  // an empty list. A help option wins over the command, yet operands already given stay in files,
  // as x.toml does.
  const AcceptedCase cases[] = {
      {{}, Command::Screens, {}},
      {{"est.toml"}, Command::Screens, {"est.toml"}},
      {{"./calc"}, Command::Screens, {"./calc"}},
      {{"--", "calc"}, Command::Screens, {"calc"}},
      {{"--", "-x.toml"}, Command::Screens, {"-x.toml"}},
      {{"calc"}, Command::Calc, {"-"}},
      {{"calc", "a.csv", "-", "b.toml"}, Command::Calc, {"a.csv", "-", "b.toml"}},
      {{"calc", "a.csv", "--format", "json"}, Command::Calc, {"a.csv"}},
      {{"print", "a.toml", "b.toml"}, Command::Print, {"a.toml", "b.toml"}},
      {{"print", "--", "calc"}, Command::Print, {"calc"}},
      {{"--help"}, Command::Help, {}},
      {{"-h"}, Command::Help, {}},
      {{"help"}, Command::Help, {}},
      {{"help", "print"}, Command::Help, {}},
      {{"calc", "--help"}, Command::Help, {}},
      {{"print", "x.toml", "-h"}, Command::Help, {"x.toml"}},
      {{"--version"}, Command::Version, {}},
      {{"-V"}, Command::Version, {}},
  };
  for (const AcceptedCase& row : cases) {
    SCOPED_TRACE(commandText(row.args));
    const Parsed parsed = parse(row.args);
    // A failed assertion leaves the whole test, so the rows after the first refused one are not
    // tried; the trace tells which row it was.
    ASSERT_TRUE(parsed.ok) << parsed.error.problem;
    EXPECT_EQ(parsed.line.command, row.command);
    EXPECT_EQ(parsed.line.files, row.files);
  }
}

TEST(CommandLineTest, OptionsFollowOperandsWhateverTheEnvironmentSays) {
  // With this variable set, getopt stops at the first operand, which would turn "--format" and
  // "json" into files after a.csv.
  setenv("POSIXLY_CORRECT", "1", 1);
  const Parsed parsed = parse({"calc", "a.csv", "--format", "json", "b.csv", "--", "--x"});
  // Removed before the first assertion, since a failure there returns at once and would leave the
  // variable set for later tests in the process.
  unsetenv("POSIXLY_CORRECT");
  ASSERT_TRUE(parsed.ok) << parsed.error.problem;
  EXPECT_EQ(parsed.line.format, ResultsFormat::Json);
  // The operands on both sides of --format are gathered in order, and "--x" after "--" is a file
  // although it looks like an option.
  EXPECT_EQ(parsed.line.files, (std::vector<std::string>{"a.csv", "b.csv", "--x"}));
}

// Compares addresses: helpPage must point at the very page object, so "help calc" and "calc
// --help" lead to one page and not merely to equal text.
TEST(CommandLineTest, HelpPagesOfEachCommand) {
  EXPECT_EQ(parse({"--help"}).line.helpPage, &usage_texts::kHelp);
  EXPECT_EQ(parse({"help", "calc"}).line.helpPage, &usage_texts::kCalcHelp);
  EXPECT_EQ(parse({"calc", "--help"}).line.helpPage, &usage_texts::kCalcHelp);
  EXPECT_EQ(parse({"print", "--help"}).line.helpPage, &usage_texts::kPrintHelp);
}

TEST(CommandLineTest, Options) {
  Parsed parsed = parse({"calc", "--format", "json", "x.csv"});
  EXPECT_EQ(parsed.line.format, ResultsFormat::Json);
  parsed = parse({"calc", "--encoding=cp932"});
  EXPECT_EQ(parsed.line.encoding, OutputEncoding::Cp932);
  // Each parse starts from a fresh CommandLine, so the json of the line before does not linger and
  // the format is the default again.
  EXPECT_EQ(parsed.line.format, ResultsFormat::Csv);
  // The value may be joined to the short option: "-or.xlsx" is -o with "r.xlsx". An output is
  // required here, as xlsx without one is refused.
  parsed = parse({"calc", "a.csv", "--format=xlsx", "-or.xlsx", "--header", "en"});
  ASSERT_TRUE(parsed.ok) << parsed.error.problem;
  EXPECT_EQ(parsed.line.format, ResultsFormat::Xlsx);
  EXPECT_EQ(parsed.line.output, "r.xlsx");
  EXPECT_EQ(parsed.line.heading, HeadingChoice::English);
  parsed = parse({"calc", "--output", "r.csv", "--encoding", "utf-8-bom", "--header=ja"});
  EXPECT_EQ(parsed.line.output, "r.csv");
  EXPECT_EQ(parsed.line.encoding, OutputEncoding::Utf8Bom);
  EXPECT_EQ(parsed.line.heading, HeadingChoice::Japanese);

  parsed = parse({"print", "--paper", "A4", "--margin", "2.5", "--text", "x.toml"});
  ASSERT_TRUE(parsed.ok) << parsed.error.problem;
  // A4 is held as layout 2 and B4 as layout 1.
  EXPECT_EQ(parsed.line.paperLayout, std::optional<float>(2));
  // 2.5 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(parsed.line.topMargin, std::optional<float>(2.5f));
  EXPECT_TRUE(parsed.line.text);

  parsed = parse({"print", "x.toml"});
  // Options not given stay empty rather than taking a default value, which lets a caller tell "not
  // asked for" from any real setting.
  EXPECT_FALSE(parsed.line.paperLayout.has_value()) << "the file's paper then";
  EXPECT_FALSE(parsed.line.topMargin.has_value());
  // The upper end of the range is itself accepted; the refusals below try 5.5 and, at the lower
  // end, 0.
  EXPECT_EQ(parse({"print", "--margin", "5", "x"}).line.topMargin, std::optional<float>(5));
  EXPECT_EQ(parse({"print", "--paper", "B4", "x"}).line.paperLayout, std::optional<float>(1));
}

// Every option's words are taken in either case, the same way for each.
TEST(CommandLineTest, OptionWordsInEitherCase) {
  for (const char* word : {"json", "JSON", "Json"}) {
    SCOPED_TRACE(word);
    const Parsed parsed = parse({"calc", "--format", word});
    ASSERT_TRUE(parsed.ok) << parsed.error.problem;
    EXPECT_EQ(parsed.line.format, ResultsFormat::Json);
  }
  for (const char* word : {"csv", "CSV"}) {
    EXPECT_EQ(parse({"calc", "--format", word}).line.format, ResultsFormat::Csv) << word;
  }
  for (const char* word : {"cp932", "CP932", "Cp932"}) {
    EXPECT_EQ(parse({"calc", "--encoding", word}).line.encoding, OutputEncoding::Cp932) << word;
  }
  for (const char* word : {"utf-8", "UTF-8", "Utf-8"}) {
    // The earlier cp932 makes the check mean something: the result must come from the later word
    // and not from a default, and it shows that the last --encoding wins.
    const Parsed parsed = parse({"calc", "--encoding=cp932", "--encoding", word});
    ASSERT_TRUE(parsed.ok) << word;
    EXPECT_EQ(parsed.line.encoding, OutputEncoding::Utf8) << word;
  }
  for (const char* word : {"utf-8-bom", "UTF-8-BOM"}) {
    EXPECT_EQ(parse({"calc", "--encoding", word}).line.encoding, OutputEncoding::Utf8Bom) << word;
  }
  for (const char* word : {"ja", "JA"}) {
    EXPECT_EQ(parse({"calc", "--header", word}).line.heading, HeadingChoice::Japanese) << word;
  }
  for (const char* word : {"a4", "A4"}) {
    EXPECT_EQ(parse({"print", "--paper", word, "x"}).line.paperLayout, std::optional<float>(2));
  }
  // Words must match in full: neither a longer word nor a beginning of one passes for json.
  EXPECT_FALSE(parse({"calc", "--format", "jsonl"}).ok);
  EXPECT_FALSE(parse({"calc", "--format", "jso"}).ok);
}

TEST(CommandLineTest, ServeOptions) {
  Parsed parsed = parse({"serve"});
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.line.command, Command::Serve);
  EXPECT_EQ(parsed.line.listen, "") << "the default address then";
  EXPECT_EQ(parsed.line.timeoutSeconds, 10);

  // Both ways of giving a value are mixed on purpose, "--root=est" and "--timeout 3". Port 0 is
  // accepted here.
  parsed = parse({"serve", "--listen", "[::1]:0", "--root=est", "--allow-host", "keihi.lan",
                  "--allow-host=pc-12", "--timeout", "3"});
  ASSERT_TRUE(parsed.ok) << parsed.error.problem;
  // The address is kept as typed; runServeCommand takes it apart later.
  EXPECT_EQ(parsed.line.listen, "[::1]:0");
  EXPECT_EQ(parsed.line.root, "est");
  // Unlike --encoding, a repeated --allow-host adds to the list, in the order given.
  EXPECT_EQ(parsed.line.allowHosts, (std::vector<std::string>{"keihi.lan", "pc-12"}));
  EXPECT_EQ(parsed.line.timeoutSeconds, 3);
  EXPECT_EQ(parse({"serve", "--help"}).line.command, Command::Help);
  EXPECT_EQ(parse({"help", "serve"}).line.helpPage, &usage_texts::kServeHelp);
}

// A line that must be refused, with the exact message and the usage text that goes with it.
struct RefusedCase {
  std::vector<std::string> args;
  std::string problem;
  std::string_view usage;
};

TEST(CommandLineTest, UsageErrorsNameTheProblemAndTheUsage) {
  using namespace usage_texts;
  // The usage follows the command, so an option known elsewhere is unknown here: "-V" works alone
  // but not after calc, and "--paper" belongs to print. Other rows refuse options that do not go
  // together, such as --encoding with json. Number rows try values just outside the range,
  // trailing letters ("5s"), an empty value and "inf".
  const RefusedCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'", kUsage},
      {{"-x"}, "unknown option '-x'", kUsage},
      {{"a.toml", "b.toml"}, "the screens open one FILE, not 2", kUsage},
      {{"-"}, "the screens read their answers from standard input, not an estimate", kUsage},
      {{""}, "the FILE name is empty", kUsage},
      {{"help", "bogus"}, "no command 'bogus'", kUsage},
      {{"calc", "--format"}, "option '--format' needs a value", kCalcUsage},
      {{"calc", "--format", "xml"}, "--format must be csv, json or xlsx, not 'xml'", kCalcUsage},
      {{"calc", "--encoding", "latin1"},
       "--encoding must be utf-8, utf-8-bom or cp932, not 'latin1'",
       kCalcUsage},
      {{"calc", "--format", "json", "--encoding", "cp932"},
       "--encoding is for CSV; JSON and xlsx are always UTF-8",
       kCalcUsage},
      {{"calc", "--format", "xlsx", "--encoding", "utf-8-bom", "-o", "r.xlsx"},
       "--encoding is for CSV; JSON and xlsx are always UTF-8",
       kCalcUsage},
      {{"calc", "--format", "json", "--header", "ja"},
       "--header is for CSV and xlsx; JSON keeps the field names",
       kCalcUsage},
      {{"calc", "--header", "jp"}, "--header must be en or ja, not 'jp'", kCalcUsage},
      {{"calc", "--format", "xlsx", "a.csv"},
       "--format xlsx needs -o FILE: a workbook is no text for a terminal",
       kCalcUsage},
      {{"calc", "--format", "xlsx", "-o", "-", "a.csv"},
       "--format xlsx needs -o FILE: a workbook is no text for a terminal",
       kCalcUsage},
      {{"calc", "-o"}, "option '-o' needs a value", kCalcUsage},
      {{"print", "-o", "x", "a.toml"}, "unknown option '-o'", kPrintUsage},
      {{"calc", "--paper", "A4"}, "unknown option '--paper'", kCalcUsage},
      {{"calc", "-V"}, "unknown option '-V'", kCalcUsage},
      {{"print"}, "print needs at least one FILE", kPrintUsage},
      {{"serve", "a.toml"}, "serve takes no FILE; its files are those in --root", kServeUsage},
      {{"serve", "--listen", ""}, "--listen needs ADDRESS:PORT", kServeUsage},
      {{"serve", "--root="}, "--root needs a folder", kServeUsage},
      {{"serve", "--allow-host", "a:80"},
       "--allow-host takes a host name, not 'a:80'",
       kServeUsage},
      {{"serve", "--timeout", "0"},
       "--timeout must be a number of seconds from 1 to 3600, not '0'",
       kServeUsage},
      {{"serve", "--timeout", "5s"},
       "--timeout must be a number of seconds from 1 to 3600, not '5s'",
       kServeUsage},
      {{"serve", "--text"}, "unknown option '--text'", kServeUsage},
      {{"print", "--paper", "A3", "x"}, "--paper must be B4 or A4, not 'A3'", kPrintUsage},
      {{"print", "--margin", "0", "x"},
       "--margin must be a number from 1 to 5, not '0'",
       kPrintUsage},
      {{"print", "--margin", "5.5", "x"},
       "--margin must be a number from 1 to 5, not '5.5'",
       kPrintUsage},
      {{"print", "--margin", "", "x"},
       "--margin must be a number from 1 to 5, not ''",
       kPrintUsage},
      {{"print", "--margin", "inf", "x"},
       "--margin must be a number from 1 to 5, not 'inf'",
       kPrintUsage},
      {{"print", "--format", "csv", "x"}, "unknown option '--format'", kPrintUsage},
  };
  for (const RefusedCase& row : cases) {
    SCOPED_TRACE(commandText(row.args));
    const Parsed parsed = parse(row.args);
    ASSERT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error.problem, row.problem);
    // Compares the text itself, unlike the help pages above, which are compared by address.
    EXPECT_EQ(parsed.error.usage, row.usage);
  }
}

// A workbook never goes to a terminal, whatever -o names it by; a device
// that is not one takes it.
TEST(CommandLineTest, AWorkbookIsRefusedForATerminalNamedByOutput) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  // The other side can be opened only after grantpt and unlockpt have succeeded, in this order.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname returns a buffer that a later call may overwrite, hence the copy.
  const std::string terminal = ptsname(master);
  const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  // The same terminal under two names: its device path, and the open descriptor through /dev/fd. A
  // check of the name alone would miss the second, and slave must stay open for it to lead
  // anywhere.
  for (const std::string& output : {terminal, "/dev/fd/" + std::to_string(slave)}) {
    SCOPED_TRACE(output);
    const Parsed parsed = parse({"calc", "--format", "xlsx", "-o", output, "a.csv"});
    ASSERT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error.problem,
              "--format xlsx needs -o FILE: a workbook is no text for a terminal");
  }
  // /dev/null is a character device but no terminal, so being a device is not enough to be
  // refused.
  for (const std::string& output : {std::string("/dev/null"), std::string("r.xlsx")}) {
    SCOPED_TRACE(output);
    EXPECT_TRUE(parse({"calc", "--format", "xlsx", "-o", output, "a.csv"}).ok);
  }
  close(slave);
  close(master);
}

}  // namespace
