// A request as the handler sees it and the response it gives, with nothing
// of the HTTP library in them, so the handler runs the same under the
// daemon, the tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method;  // "GET", "POST", ...
  std::string path;    // decoded, without the query
  HttpFields query;    // decoded arguments, in order
  HttpFields headers;  // names in lower case
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  HttpFields headers;  // besides Content-Type and the headers of every response
};

// The first value of that name; nullptr when there is none.
const std::string* findField(const HttpFields& fields, std::string_view name);
