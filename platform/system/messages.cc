#include "platform/system/messages.h"

#include <libintl.h>

#include <clocale>

#include "platform/system/program_files.h"

namespace {

constexpr char kDomain[] = "keihi";

// Whether the catalogs are bound: never to a folder from the environment
// or the current one, so with none of the program's own, no translation.
bool catalogsBound = false;

}  // namespace

void useUserLanguage() {
  if (!catalogsBound) {
    const std::string folder = messageCatalogDirectory();
    catalogsBound = !folder.empty() && ::bindtextdomain(kDomain, folder.c_str()) != nullptr;
  }
  std::setlocale(LC_MESSAGES, "");
}

void useProgramLanguage() { std::setlocale(LC_MESSAGES, "C"); }

const char* translate(const char* message) {
  return catalogsBound ? ::dgettext(kDomain, message) : message;
}

std::string translateWith(const char* message, std::string_view value) {
  std::string text = translate(message);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}
