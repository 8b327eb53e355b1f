// The texts of the command line: the usage lines shown after a usage error
// and the --help page of each command, in English as written here and in
// the user's language through po/ (platform/system/messages.h). A page is made of
// pieces translated one by one: a paragraph, or one option's lines, so that
// a new option leaves the translations of the others whole. The README's
// "Command line" section and man/keihi.1 say the same.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/system/messages.h"

#ifndef KEIHI_VERSION
// Used when the build defines no KEIHI_VERSION of its own. A build that does define it must pass a
// quoted string, because the macro is pasted between two string literals in kVersion; a bare
// number there would not compile.
#define KEIHI_VERSION "0"
#endif

namespace usage_texts {

// Neighbouring literals join at compile time, so the fallback gives "keihi 0" and a line feed. The
// text carries no N_ mark, unlike the usage lines and help pieces, and so is not offered for
// translation.
inline constexpr std::string_view kVersion = "keihi " KEIHI_VERSION "\n";

// One help page, the pieces in the order they are written.
struct HelpPage {
  // A view, not a copy: the array behind it must live as long as the page. The arrays below are
  // namespace constants and last for the whole run. A span also lets pages with different numbers
  // of pieces share this one type.
  std::span<const char* const> pieces;
};

// N_ marks the text for the translators and leaves it in English here, after the gettext custom;
// the lookup has to happen when the text is written. The literals join into one message whose only
// line feed is at the end, so the breaks in the source do not show on the terminal.
inline constexpr const char* kUsage =
    N_("usage: keihi [FILE] | keihi calc [OPTIONS] [FILE...] | keihi print [OPTIONS] FILE... | "
       "keihi serve [OPTIONS] | keihi compare [OPTIONS] BEFORE AFTER | keihi --help | "
       "keihi --version\n");
// The same text, character for character, as the first piece of kCalcHelpPieces, so one
// translation serves both. Change the two together, or they become two messages that disagree. The
// second line is indented by 18 blanks, the length of "usage: keihi calc ", to stand under the
// first option.
inline constexpr const char* kCalcUsage =
    N_("usage: keihi calc [--format csv|json|xlsx] [--encoding utf-8|utf-8-bom|cp932]\n"
       "                  [--header en|ja] [-o OUTPUT] [--jobs N] [FILE...]\n");
// FILE stands without brackets because print needs at least one, where calc may have none and then
// reads standard input. The text is repeated as the first piece of kPrintHelpPieces and has to
// stay equal to it to share its translation.
inline constexpr const char* kPrintUsage =
    N_("usage: keihi print [--paper B4|A4] [--margin 1..5] [--cover] [--text] [--combine]\n"
       "                   [--jobs N] FILE...\n");
// One line here, while the first piece of kServeHelpPieces breaks before --timeout. The two are
// therefore separate messages, each with its own translation, and a new option has to be added to
// both.
inline constexpr const char* kServeUsage =
    N_("usage: keihi serve [--listen ADDRESS:PORT] [--root DIR] [--allow-host NAME] "
       "[--timeout SECONDS]\n");

// Repeated word for word as the first piece of kCompareHelpPieces. BEFORE and AFTER have no
// brackets or dots: the command takes exactly two estimates, in that order.
inline constexpr const char* kCompareUsage =
    N_("usage: keihi compare [--format text|csv|json|xlsx] [-o OUTPUT] [--pdf] [--paper B4|A4]\n"
       "                     BEFORE AFTER\n");

// The pieces are joined with nothing between them, so each brings its own line feeds; a piece that
// begins with one makes the blank line above it. Descriptions start after 17 columns, and
// continuation lines repeat that indent as blanks inside the piece.
inline constexpr const char* kHelpPieces[] = {
    N_("usage: keihi [FILE]\n"
       "       keihi calc [OPTIONS] [FILE...]\n"
       "       keihi print [OPTIONS] FILE...\n"
       "       keihi serve [OPTIONS]\n"
       "       keihi compare [OPTIONS] BEFORE AFTER\n"
       "       keihi --help | --version\n"),
    N_("\n"
       "The indirect costs (経費) of a pipeline works estimate.\n"
       "\n"),
    N_("  keihi          the screens, every run starting from the defaults\n"),
    N_("  keihi FILE     the screens, with the estimate read from FILE and saved to it\n"
       "                 at every change and calculation (created at the first change;\n"
       "                 a restart keeps the estimate before it as FILE~)\n"),
    N_("  keihi calc     the results of each estimate as CSV or JSON Lines, no screens\n"),
    N_("  keihi print    the report of each estimate into a .prn file and a PDF\n"),
    N_("  keihi serve    the same estimates in a browser, over HTTP\n"),
    N_("  keihi compare  the 変更 comparison of two estimates: 当初, 変更 and 増減\n"),
    N_("\n"
       "A file named calc, print, serve, compare or help is given as ./calc.\n"
       "'keihi help COMMAND' or 'keihi COMMAND --help' describes a command.\n"
       "\n"),
    N_("  -h, --help     show this help and exit\n"),
    N_("  -V, --version  show the version and exit\n"),
    N_("\n"
       "Exit status: 0 done, 1 some estimate or report failed, 2 usage error or a\n"
       "file that cannot be read.\n"),
};
// The span takes its length from the array, so a piece added above appears on the page with no
// count to change.
inline constexpr HelpPage kHelp{kHelpPieces};

// Translations are found by a piece's exact text, so even a changed blank makes it a new message.
// Descriptions start after 26 columns; an option too long for that, such as --encoding with its
// values, puts its description on the next line.
inline constexpr const char* kCalcHelpPieces[] = {
    N_("usage: keihi calc [--format csv|json|xlsx] [--encoding utf-8|utf-8-bom|cp932]\n"
       "                  [--header en|ja] [-o OUTPUT] [--jobs N] [FILE...]\n"),
    N_("\n"
       "Computes each estimate as the screens do and writes one record per estimate\n"
       "to standard output, in input order. A FILE ending in .csv, or - for standard\n"
       "input (the default), is CSV with one estimate per row under a header of\n"
       "estimate keys (UTF-8, or Shift-JIS as Excel saves it); any other FILE is an\n"
       "estimate file. An estimate that cannot be computed is reported on standard\n"
       "error as 'keihi: FILE:LINE: reason' and gives no record.\n"
       "\n"),
    N_("  --format csv|json|xlsx  CSV with a header row (default), JSON Lines with\n"
       "                          each item's amount, formula text and limit flag, or\n"
       "                          an Excel workbook (needs -o)\n"),
    N_("  --encoding utf-8|utf-8-bom|cp932\n"
       "                          the CSV's encoding (default utf-8; utf-8-bom or\n"
       "                          cp932 for Excel)\n"),
    N_("  --header en|ja          the headings: field names (the CSV's default) or\n"
       "                          Japanese labels (the workbook's default)\n"),
    N_("  -o, --output OUTPUT     write to OUTPUT, replaced whole once all is written\n"),
    N_("  --jobs N                read and compute CSV input on N threads (default: the\n"
       "                          CPUs keihi may use); the output is the same\n"),
    N_("  -h, --help              show this help and exit\n"),
    N_("\n"
       "Text that a spreadsheet would run as a formula (beginning with = + - @, a tab\n"
       "or a carriage return) is written with a leading apostrophe.\n"),
    N_("\n"
       "Exit status: 0 every estimate computed, 1 some were not, 2 usage error or a\n"
       "file that cannot be read.\n"),
};
inline constexpr HelpPage kCalcHelp{kCalcHelpPieces};

// The description column is 18 here, so the --help row differs in its blanks from the one on the
// calc page and is a message of its own.
inline constexpr const char* kPrintHelpPieces[] = {
    N_("usage: keihi print [--paper B4|A4] [--margin 1..5] [--cover] [--text] [--combine]\n"
       "                   [--jobs N] FILE...\n"),
    N_("\n"
       "Prints the report of each estimate, byte for byte as the screens print it,\n"
       "into a printer file named after FILE (STEM-YYYYMMDD-HHMMSS.prn) and a PDF per\n"
       "report beside it (STEM-YYYYMMDD-HHMMSS-1.pdf; -L12.pdf for line 12 of a CSV)\n"
       "in the current directory, and writes each report's status line, after its\n"
       "source, to standard output. FILE is an estimate file, or CSV (.csv, or - for\n"
       "standard input) as for 'keihi calc'.\n"
       "\n"),
    N_("  --paper B4|A4   B4 portrait or A4 landscape (default: the file's, else B4)\n"),
    N_("  --margin 1..5   the top margin in lines (default: the file's, else 1)\n"),
    N_("  --cover         print the cover sheet (工事費総括表) before each report; an\n"
       "                  estimate with header keys or a tax rate always has it\n"),
    N_("  --text          write the reports as UTF-8 text to standard output instead\n"
       "                  of files\n"),
    N_("  --combine       also write one PDF of every report, in input order\n"),
    N_("  --jobs N        make the PDFs on N threads (default: the CPUs keihi may\n"
       "                  use); the files and status lines are the same\n"),
    N_("  -h, --help      show this help and exit\n"),
    N_("\n"
       "Exit status: 0 every report written, 1 some estimate was refused or some\n"
       "report could not be written, 2 usage error or a file that cannot be read.\n"),
};
inline constexpr HelpPage kPrintHelp{kPrintHelpPieces};

// The defaults named here, such as the 10 seconds of --timeout, are only words of the page.
// Editing them changes no behaviour, so they have to follow the values the command really uses.
inline constexpr const char* kServeHelpPieces[] = {
    N_("usage: keihi serve [--listen ADDRESS:PORT] [--root DIR] [--allow-host NAME]\n"
       "                   [--timeout SECONDS]\n"),
    N_("\n"
       "Serves one page in Japanese with the settings, the amounts and the result\n"
       "rows of the screens, calculated by keihi as the estimator types, the report\n"
       "as PDF or .prn, and the estimate files (*.toml) of DIR. Prints at start the\n"
       "address to open, with a random access token; nothing is served without it.\n"
       "Ends on SIGTERM or SIGINT once the requests under way are done.\n"
       "\n"),
    N_("  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080; port 0\n"
       "                         takes a free one). An address other than loopback\n"
       "                         carries everything unencrypted: put a TLS proxy in\n"
       "                         front and keep the token to yourself\n"),
    N_("  --root DIR             the folder of the estimate files (default: the\n"
       "                         current folder)\n"),
    N_("  --allow-host NAME      a host name the browser may use besides the\n"
       "                         listening address (as many times as needed)\n"),
    N_("  --timeout SECONDS      how long a client may take over its request\n"
       "                         headers, or stay idle (default 10)\n"),
    N_("  -h, --help             show this help and exit\n"),
    N_("\n"
       "Exit status: 0 after SIGTERM or SIGINT, 1 when it cannot start, 2 usage\n"
       "error.\n"),
};
inline constexpr HelpPage kServeHelp{kServeHelpPieces};

// The --output and --help rows match those of the calc page down to the blanks and so share their
// translations. Realigning the column on one page alone would split them into separate messages.
inline constexpr const char* kCompareHelpPieces[] = {
    N_("usage: keihi compare [--format text|csv|json|xlsx] [-o OUTPUT] [--pdf] [--paper B4|A4]\n"
       "                     BEFORE AFTER\n"),
    N_("\n"
       "Computes both estimates and writes, for every figure of the result screen\n"
       "and the tax lines, the amount before (当初, or 前回 when BEFORE is itself a\n"
       "change), after (変更) and the difference (増減, ▲ for a decrease), then the\n"
       "inputs that differ. BEFORE and AFTER are estimate files, or rows of a CSV\n"
       "file given as FILE.csv:LINE.\n"
       "\n"),
    N_("  --format text|csv|json|xlsx\n"
       "                          aligned text (default), CSV, one JSON object, or\n"
       "                          a workbook of one sheet 増減 (needs -o)\n"),
    N_("  -o, --output OUTPUT     write to OUTPUT, replaced whole once all is written\n"),
    N_("  --pdf                   write the table as a one-page PDF in the current\n"
       "                          directory instead, and its status line\n"),
    N_("  --paper B4|A4           the PDF's paper (default B4)\n"),
    N_("  -h, --help              show this help and exit\n"),
    N_("\n"
       "Exit status: 0 done, 1 an estimate was refused or the PDF could not be\n"
       "written, 2 usage error or a file that cannot be read.\n"),
};
inline constexpr HelpPage kCompareHelp{kCompareHelpPieces};

// The page in the user's language (platform/system/messages.h).
inline std::string helpPageText(const HelpPage& page) {
  // Built anew on each call, so the caller owns the result. A page without pieces gives an empty
  // string.
  std::string text;
  // Each piece is looked up before it is appended, because the pieces are the messages; the joined
  // page would match none of them. No separator is added: in kHelp the first piece ends with a
  // line feed and the second begins with one, which leaves one blank line between them.
  for (const char* piece : page.pieces) text += translate(piece);
  return text;
}

}  // namespace usage_texts
