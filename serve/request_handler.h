// Everything keihi serve answers, as one function from a request to a
// response: the access checks first (Host, then the token or the session's
// cookie, then Origin and the CSRF token for a change), then the page, its
// files and the JSON API over the estimate.
//
//   GET  /?token=T          a new session: its cookie, and back to /
//   GET  /                  the page (its CSRF token in a meta element)
//   GET  /page.css, /page.js
//   GET  /api/form          the fields with the screens' labels and choices
//   POST /api/calc          {"values"} → calculationAnswer
//   GET  /api/files         {"files": the *.toml of the folder}
//   GET  /api/file?name=N   {"name", "values", "version"}, ETag
//   PUT  /api/file?name=N   {"values"} with If-Match (or If-None-Match: *)
//   POST /api/print?format=pdf|prn  {"values"} → the report
//   POST /api/results?encoding=utf-8|cp932|xlsx  CSV of estimates → their results
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "serve/access.h"
#include "serve/estimate_files.h"
#include "serve/http_message.h"
#include "serve/root_folder.h"

// The largest body of a form request and of an upload (/api/results).
inline constexpr std::size_t kFormBodyLimit = 64 * 1024;
inline constexpr std::size_t kUploadBodyLimit = 64 * 1024 * 1024;

// The body a request to that path may carry.
std::size_t bodyLimit(std::string_view path);

// The name of the session cookie.
inline constexpr std::string_view kSessionCookie = "keihi_session";

struct ServeSettings {
  std::string token;                   // the access token of the start URL
  std::vector<std::string> hostNames;  // what a Host header may name
  int port = 0;                        // the listening port
};

struct ServeContext {
  explicit ServeContext(ServeSettings given) : settings(std::move(given)) {}

  ServeSettings settings;
  SessionTable sessions;
  RootFolder root;
  EstimateFiles files{root};
};

// Answers one request whole.
HttpResponse handleRequest(ServeContext& context, const HttpRequest& request);

// The headers every response carries: the content security policy (no
// inline script, nothing from elsewhere), nosniff, no caching, no referrer,
// no framing.
const HttpFields& commonHeaders();
