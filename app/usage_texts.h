// The texts of the command line: the usage lines shown after a usage error
// and the --help page of each command. The README's "Command line" section
// shows the same words.
#pragma once

#include <string_view>

namespace usage_texts {

inline constexpr std::string_view kVersion = "keihi 1.0\n";

inline constexpr std::string_view kUsage =
    "usage: keihi [FILE] | keihi calc [OPTIONS] [FILE...] | keihi print [OPTIONS] FILE... | "
    "keihi --help | keihi --version\n";
inline constexpr std::string_view kCalcUsage =
    "usage: keihi calc [--format csv|json] [--encoding utf-8|cp932] [FILE...]\n";
inline constexpr std::string_view kPrintUsage =
    "usage: keihi print [--paper B4|A4] [--margin 1..5] [--text] FILE...\n";

inline constexpr std::string_view kHelp =
    "usage: keihi [FILE]\n"
    "       keihi calc [OPTIONS] [FILE...]\n"
    "       keihi print [OPTIONS] FILE...\n"
    "       keihi --help | --version\n"
    "\n"
    "The indirect costs (経費) of a pipeline works estimate.\n"
    "\n"
    "  keihi          the screens, every run starting from the defaults\n"
    "  keihi FILE     the screens, with the estimate read from FILE and saved to it\n"
    "                 at every change and calculation (created at the first change;\n"
    "                 a restart keeps the estimate before it as FILE~)\n"
    "  keihi calc     the results of each estimate as CSV or JSON Lines, no screens\n"
    "  keihi print    the report of each estimate into a .prn file and a PDF\n"
    "\n"
    "A file named calc, print or help is given as ./calc.\n"
    "'keihi help COMMAND' or 'keihi COMMAND --help' describes a command.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 some estimate or report failed, 2 usage error or a\n"
    "file that cannot be read.\n";

inline constexpr std::string_view kCalcHelp =
    "usage: keihi calc [--format csv|json] [--encoding utf-8|cp932] [FILE...]\n"
    "\n"
    "Computes each estimate as the screens do and writes one record per estimate\n"
    "to standard output, in input order. A FILE ending in .csv, or - for standard\n"
    "input (the default), is CSV with one estimate per row under a header of\n"
    "estimate keys (UTF-8, or Shift-JIS as Excel saves it); any other FILE is an\n"
    "estimate file. An estimate that cannot be computed is reported on standard\n"
    "error as 'keihi: FILE:LINE: reason' and gives no record.\n"
    "\n"
    "  --format csv|json       CSV with a header row (default), or JSON Lines with\n"
    "                          each item's amount, formula text and limit flag\n"
    "  --encoding utf-8|cp932  the CSV's encoding (default utf-8; cp932 for Excel)\n"
    "  -h, --help              show this help and exit\n"
    "\n"
    "Text that a spreadsheet would run as a formula (beginning with = + - @, a tab\n"
    "or a carriage return) is written with a leading apostrophe.\n"
    "\n"
    "Exit status: 0 every estimate computed, 1 some were not, 2 usage error or a\n"
    "file that cannot be read.\n";

inline constexpr std::string_view kPrintHelp =
    "usage: keihi print [--paper B4|A4] [--margin 1..5] [--text] FILE...\n"
    "\n"
    "Prints the report of each estimate, byte for byte as the screens print it,\n"
    "into one keihi-YYYYMMDD-HHMMSS.prn file for the run and a PDF per report in\n"
    "the current directory, and writes each report's status line to standard\n"
    "output. FILE is an estimate file, or CSV (.csv, or - for standard input) as\n"
    "for 'keihi calc'.\n"
    "\n"
    "  --paper B4|A4   B4 portrait or A4 landscape (default: the file's, else B4)\n"
    "  --margin 1..5   the top margin in lines (default: the file's, else 1)\n"
    "  --text          write the reports as UTF-8 text to standard output instead\n"
    "                  of files\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "Exit status: 0 every report written, 1 some estimate was refused or some\n"
    "report could not be written, 2 usage error or a file that cannot be read.\n";

}  // namespace usage_texts
