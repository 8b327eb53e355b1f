// Where the running program's own files are: the PDF module and the message
// catalogs. They are found from the program's location alone, never from the
// current folder, a relative path or the environment.
#pragma once

// The PDF writer's module, beside the program or in its installed place.
inline constexpr char kPdfModuleFile[] = "keihi-pdf.so";

#include <string>
#include <string_view>

// The folder of the running program, from /proc/self/exe (a symlink to the
// program resolved); "" when unknown.
std::string programDirectory();

// The path of one of the program's files for a program in `programDir`:
// `programDir`/`beside` when that exists (a build tree, or a copy kept with
// its files), else `programDir`/`installed` when that exists (an installed
// tree: bin/ beside lib/ and share/), else `programDir`/`beside`, so that
// the caller's "missing" names the first place. "" for a relative
// `programDir`: it would be the current folder's.
std::string programFile(std::string_view programDir, std::string_view beside,
                        std::string_view installed);

// The folder of keihi-pdf.so for the running program, by programFile.
std::string pdfModuleDirectory();

// The path of keihi-serve, the program of `keihi serve`, for the running
// program, by programFile.
std::string serveProgramPath();

// The root of the message catalogs (LANG/LC_MESSAGES/keihi.mo below it) for
// the running program, by programFile.
std::string messageCatalogDirectory();
