// A refusal as "LINE: key: reason" (each part only when present), for
// comparing the data of a refusal with one expected text.
#pragma once

#include <string>

#include "estimate_file/refusal.h"

inline std::string refusalText(const Refusal& refusal) { return formatRefusal(refusal); }
