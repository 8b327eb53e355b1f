// How a typed answer selects a command: equal, byte for byte, to one of the
// command's strings. Case is accepted only where both forms are listed.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string_view>

inline bool isAnyOf(std::string_view answer, std::initializer_list<std::string_view> commands) {
  return std::any_of(commands.begin(), commands.end(),
                     [answer](std::string_view command) { return answer == command; });
}
