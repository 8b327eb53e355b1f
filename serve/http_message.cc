/*
 * Finds a field by exact, case-sensitive name; the result points into fields.
 */
#include "serve/http_message.h"

const std::string* findField(const HttpFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return &value;
  }
  return nullptr;
}
