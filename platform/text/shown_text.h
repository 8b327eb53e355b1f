// How text that came from outside (a typed line, a file's bytes, a file
// name) is shown: on the screen, in plain mode's echo, on standard error and
// in a record's source. Nothing in it can act as a terminal command: control
// characters are written in caret notation ("^[" for ESC, "^?" for DEL,
// "M-^[" for the C1 control U+009B) and bytes that are not UTF-8 as U+FFFD.
#pragma once

#include <string>
#include <string_view>

// The shown form of text: printable, with no control character.
std::string shownText(std::string_view text);
