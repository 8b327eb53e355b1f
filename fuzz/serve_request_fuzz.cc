// Feeds any request to keihi serve's handler: the first byte chooses which
// of the access headers come with it (a valid token, Host, Origin, CSRF
// cookie), the rest is split at line ends into the method, the path, the
// query and the headers, up to an empty line, and the body after it. Traps
// on an answer that breaks what every answer must hold: a known status, no
// data without the token or under another Host, JSON that parses where JSON
// is said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "serve/request_handler.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

const std::string kToken(64, 'a');
std::string folder;

void removeFolder() { std::filesystem::remove_all(folder); }

ServeContext& context() {
  static ServeContext* made = [] {
    // A folder of estimates of its own, to read (saves are left out: each
    // would flush a file to disk and slow the fuzzer to a crawl).
    char name[] = "/tmp/keihi-serve-fuzz-XXXXXX";
    check(mkdtemp(name) != nullptr);
    folder = name;
    std::atexit(removeFolder);
    std::ofstream(std::string(name) + "/a.toml") << "projectName = \"甲\"\ndirectCost = 12000000\n";
    std::ofstream(std::string(name) + "/bad.toml") << "directCost = [\n";
    auto* serve = new ServeContext({kToken, {"127.0.0.1", "localhost"}, 8080});
    std::string error;
    check(serve->root.open(name, &error));
    return serve;
  }();
  return *made;
}

std::string_view nextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

void addQuery(HttpRequest& request, std::string_view query) {
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    const std::size_t equals = pair.find('=');
    request.query.emplace_back(
        std::string(pair.substr(0, equals)),
        equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  HttpRequest request;
  request.method = nextLine(rest);
  if (request.method == "PUT") return 0;
  request.path = nextLine(rest);
  addQuery(request, nextLine(rest));
  for (std::string_view line = nextLine(rest); !line.empty(); line = nextLine(rest)) {
    const std::size_t colon = line.find(':');
    request.headers.emplace_back(
        std::string(line.substr(0, colon)),
        colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
  }
  request.body = rest;
  const bool bearer = (flags & 1) != 0;
  if (bearer) request.headers.emplace_back("authorization", "Bearer " + kToken);
  if ((flags & 2) != 0) request.headers.emplace_back("host", "127.0.0.1:8080");
  if ((flags & 4) != 0) request.headers.emplace_back("origin", "http://127.0.0.1:8080");

  const HttpResponse response = handleRequest(context(), request);
  check(response.status >= 200 && response.status < 600);
  const std::string* host = findField(request.headers, "host");
  const bool hostAllowedHere =
      host != nullptr && (*host == "127.0.0.1:8080" || *host == "127.0.0.1" ||
                          *host == "localhost" || *host == "localhost:8080");
  // Without the token (the fuzzer never learns a session's cookie) or
  // under a Host of no allowed name, nothing but a refusal, or the start
  // URL's redirect, comes back.
  if (!bearer || !hostAllowedHere) {
    const bool startUrl = response.status == 303 && hostAllowedHere;
    check(response.status == 401 || response.status == 403 || response.status == 413 || startUrl ||
          (bearer && hostAllowedHere));
  }
  if (response.contentType.starts_with("application/json")) {
    check(!nlohmann::json::parse(response.body, nullptr, false).is_discarded());
  }
  return 0;
}
