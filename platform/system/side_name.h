// Names of the files kept beside another one (its temporaries, its lock,
// its backups), made to fit a folder entry whatever the other's name is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest name one folder entry may have, in bytes (Linux's NAME_MAX).
inline constexpr std::size_t kMaxNameBytes = 255;

// prefix + name + suffix; when that and reserve bytes more (a number the
// caller adds later) would pass kMaxNameBytes, the name is cut short on a
// character boundary and ended by '~' and a hash of the whole name, so
// that two long names that begin alike still get names of their own. The
// same arguments always give the same result.
std::string sideName(std::string_view prefix, std::string_view name, std::string_view suffix,
                     std::size_t reserve = 0);
