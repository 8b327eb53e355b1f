// The command line's own messages (help pages, usage lines and usage
// errors) in the user's language, through GNU gettext and keihi's catalogs
// (found beside the program or in its installed place: program_files.h).
// The screens, the report and the refusal reasons are Japanese in every
// locale and never pass through here.
#pragma once

#include <string>
#include <string_view>

// Marks a message for the catalog where it is defined (a table); it is
// translated where it is written, with translate().
#define N_(text) text

// Follows the user's locale for messages (LC_ALL, LC_MESSAGES, LANG). Only
// for the help and usage errors: the locale's LC_MESSAGES would also change
// strerror's texts, which refusal reasons carry, so useProgramLanguage
// turns it back before any command runs.
void useUserLanguage();
void useProgramLanguage();

// The message in the user's language while useUserLanguage holds, else (or
// with no translation) the message itself.
const char* translate(const char* message);

// The translated message with its one "%s" replaced by value.
std::string translateWith(const char* message, std::string_view value);
