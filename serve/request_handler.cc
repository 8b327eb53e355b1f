/*
 * Answers requests from the estimate page or from a script: checks who asks, picks the handler and
 * builds the whole response. handleRequest limits the body and passes on to answer, which checks
 * the Host header, opens a session for the start URL, asks for a session or the bearer token,
 * checks changes more strictly, and then gives out the page or calls route. The handlers do no
 * access checks themselves, so they must be reached through answer. Those that take form values
 * share readBody. Sessions and files live in the ServeContext; calculating and printing use
 * neither.
 */
#include "serve/request_handler.h"

#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/print_options.h"
#include "estimate_file/calculate_document.h"
#include "estimate_file/estimate_csv.h"
#include "records/results_csv.h"
#include "records/results_workbook.h"
#include "serve/estimate_json.h"
#include "serve/form_fields.h"
#include "serve/page_files.h"
#include "serve/report_output.h"

namespace {

using nlohmann::json;

constexpr std::string_view kJson = "application/json; charset=utf-8";
constexpr std::string_view kText = "text/plain; charset=utf-8";

constexpr std::string_view kNoAccess =
    "アクセスできません。keihi serve が表示したアドレス（トークン付き）から開いてください。";
constexpr std::string_view kBadHost = "このホスト名では使えません";
constexpr std::string_view kBadOrigin = "ほかのページからの変更は受け付けません";
constexpr std::string_view kNotFound = "ありません";
constexpr std::string_view kBadMethod = "この方法では使えません";
constexpr std::string_view kBadBody = "要求の本文が JSON の形になっていません";
constexpr std::string_view kNoVersion =
    "保存には開いたときの版（If-Match）か、新しい名前であること（If-None-Match: *）が必要です";
constexpr std::string_view kInputRefused = "入力に誤りがあります";
constexpr std::string_view kCsrfPlaceholder = "{{csrf}}";

HttpResponse textResponse(int status, std::string_view text) {
  return {status, std::string(kText), std::string(text) + "\n", {}};
}

HttpResponse jsonResponse(int status, const json& body) {
  return {status, std::string(kJson), jsonText(body), {}};
}

HttpResponse errorResponse(int status, std::string_view reason) {
  return jsonResponse(status, {{"error", reason}});
}

// The page's files: content types by their ending.
const PageFile* findPageFile(std::string_view name) {
  for (const PageFile& file : pageFiles()) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

// Responses carry nosniff, so a browser refuses a script or style sheet served as octet-stream: a
// new kind of page file needs its own ending here.
std::string_view contentTypeOf(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  return "application/octet-stream";
}

const std::string* header(const HttpRequest& request, std::string_view name) {
  return findField(request.headers, name);
}

// A missing parameter and an empty one look the same to callers. The view points into the request
// and must not outlive it.
std::string_view queryValue(const HttpRequest& request, std::string_view name) {
  const std::string* value = findField(request.query, name);
  return value != nullptr ? std::string_view(*value) : std::string_view();
}

// Any method but GET and HEAD, even an unknown one, counts as a change and so has to pass the
// Origin and CSRF checks.
bool isChange(const HttpRequest& request) {
  return request.method != "GET" && request.method != "HEAD";
}

// The values of a JSON body's "values"; false with the response to give.
bool readBody(const HttpRequest& request, EstimateDocument* document, json* refusals,
              HttpResponse* refused) {
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw, and so
  // ends as a 400.
  const json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    *refused = errorResponse(400, kBadBody);
    return false;
  }
  // A body without "values", such as {}, is read as an empty object. Refused fields gather in
  // refusals and do not fail here; each caller decides whether they matter.
  const auto values = body.find("values");
  std::string problem;
  if (!readEstimateValues(values != body.end() ? *values : json::object(), document, refusals,
                          &problem)) {
    *refused = errorResponse(400, problem);
    return false;
  }
  return true;
}

// A name for a download, after the local time as the printing names its files.
std::string downloadName(std::string_view extension) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return "keihi-" + std::string(stamp) + std::string(extension);
}

void attach(HttpResponse& response, std::string_view name) {
  response.headers.emplace_back("Content-Disposition",
                                "attachment; filename=\"" + std::string(name) + "\"");
}

HttpResponse pageResponse(std::string_view csrf) {
  const PageFile* page = findPageFile("index.html");
  std::string html(page->bytes);
  // Only the first placeholder is replaced, so the page can hold the token in one place. A request
  // let in by the bearer token alone gets an empty one.
  if (const std::size_t at = html.find(kCsrfPlaceholder); at != std::string::npos) {
    html.replace(at, kCsrfPlaceholder.size(), csrf);
  }
  return {200, std::string(contentTypeOf("index.html")), std::move(html), {}};
}

HttpResponse formResponse() {
  json fields = json::array();
  for (const FormField& field : formFields()) {
    const char* kind = field.key->kind == ValueKind::Text ? "text" : "number";
    fields.push_back({{"key", field.key->name},
                      {"label", field.label},
                      {"kind", kind},
                      {"choices", field.choices},
                      {"group", field.group}});
  }
  EstimateDocument defaults;
  resetEstimateDocument(defaults);
  return jsonResponse(200, {{"fields", fields}, {"values", estimateValues(defaults)}});
}

HttpResponse calcResponse(const HttpRequest& request) {
  EstimateDocument document;
  json refusals;
  HttpResponse refused;
  if (!readBody(request, &document, &refusals, &refused)) return refused;
  // Refused fields and a refused calculation still give 200: the client finds them inside the
  // answer.
  return jsonResponse(200, calculationAnswer(document, refusals));
}

int statusOf(FileOutcome outcome) {
  // There is no default label, so the compiler can warn when an outcome is added without a status;
  // a value that matches no case ends as 500.
  switch (outcome) {
    case FileOutcome::Done:
      return 200;
    case FileOutcome::BadName:
      return 400;
    case FileOutcome::Missing:
      return 404;
    case FileOutcome::Refused:
      return 422;
    case FileOutcome::Changed:
      return 412;
    case FileOutcome::Held:
      return 409;
    case FileOutcome::Failed:
      break;
  }
  return 500;
}

HttpResponse filesResponse(const ServeContext& context) {
  std::vector<std::string> names;
  std::string reason;
  if (!context.root.list(&names, &reason)) return errorResponse(500, reason);
  return jsonResponse(200, {{"files", names}});
}

HttpResponse loadResponse(ServeContext& context, const HttpRequest& request) {
  const std::string_view name = queryValue(request, "name");
  EstimateDocument document;
  std::string version;
  std::string reason;
  const FileOutcome outcome = context.files.load(name, &document, &version, &reason);
  if (outcome != FileOutcome::Done) return errorResponse(statusOf(outcome), reason);
  HttpResponse response = jsonResponse(
      200, {{"name", name}, {"values", estimateValues(document)}, {"version", version}});
  // The same version goes out in the body and as the ETag; a client sends it back as If-Match to
  // save over this content.
  response.headers.emplace_back("ETag", version);
  return response;
}

HttpResponse saveResponse(ServeContext& context, const HttpRequest& request) {
  const std::string* ifMatch = header(request, "if-match");
  const std::string* ifNoneMatch = header(request, "if-none-match");
  // Holds either a version or "*" for a file that must be new. If-Match: * means any existing
  // version in HTTP, which would read here as the opposite, so it is passed over; without
  // If-None-Match: * beside it the answer is 428.
  std::string_view expected;
  if (ifMatch != nullptr && !ifMatch->empty() && *ifMatch != "*") {
    expected = *ifMatch;
  } else if (ifNoneMatch != nullptr && *ifNoneMatch == "*") {
    expected = "*";
  } else {
    return errorResponse(428, kNoVersion);
  }
  EstimateDocument document;
  json refusals;
  HttpResponse refused;
  if (!readBody(request, &document, &refusals, &refused)) return refused;
  // Unlike a calculation, a save stops at any refused field, so no file is written from
  // half-accepted input.
  if (!refusals.empty()) {
    return jsonResponse(422, {{"error", kInputRefused}, {"fields", refusals}});
  }
  std::string version;
  std::string reason;
  const FileOutcome outcome =
      context.files.save(queryValue(request, "name"), document, expected, &version, &reason);
  if (outcome != FileOutcome::Done) return errorResponse(statusOf(outcome), reason);
  HttpResponse response = jsonResponse(200, {{"version", version}});
  response.headers.emplace_back("ETag", version);
  return response;
}

HttpResponse printResponse(const HttpRequest& request) {
  const std::string_view format = queryValue(request, "format");
  if (format != "pdf" && format != "prn") return errorResponse(400, "format は pdf か prn です");
  EstimateDocument document;
  json refusals;
  HttpResponse refused;
  if (!readBody(request, &document, &refusals, &refused)) return refused;
  // This must come before the printing, since reportPrinterBytes wants a calculated estimate. A
  // refusal sends back the same answer as /api/calc, with 422 in place of 200.
  json answer = calculationAnswer(document, refusals);
  if (!answer["refusal"].is_null()) return jsonResponse(422, answer);
  const PrintOptions options{document.paperLayout, document.topMargin};
  const std::string bytes = reportPrinterBytes(document.estimate, options);
  if (format == "prn") {
    HttpResponse response{200, "application/octet-stream", bytes, {}};
    attach(response, downloadName(".prn"));
    return response;
  }
  std::string pdf;
  std::string reason;
  if (!reportPdf(reportLayout(options).paper, bytes, &pdf, &reason)) {
    return errorResponse(500, "PDFを作れませんでした（" + reason + "）");
  }
  HttpResponse response{200, "application/pdf", std::move(pdf), {}};
  attach(response, downloadName(".pdf"));
  return response;
}

// The results of an uploaded CSV as a workbook, refused rows in its own sheet.
HttpResponse workbookResponse(const HttpRequest& request) {
  // Japanese headings, as keihi calc writes a workbook. One at a time: each
  // compresses on all the CPUs the server may use.
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  const std::string path = scratchFilePath(".xlsx");
  ResultsWorkbook workbook;
  std::string reason;
  if (path.empty() ||
      !workbook.open(path, path.substr(0, path.rfind('/')), HeadingLanguage::Japanese, &reason)) {
    return errorResponse(500, "xlsx を作れませんでした（" + reason + "）");
  }
  std::string source;
  Refusal error;
  const bool read = readEstimateCsvText(
      request.body,
      [&](const CsvRow& row) {
        source = "upload.csv:" + std::to_string(row.line);
        // A row that could not be read brings its own refusal; one that was read gets its refusal
        // from calculateDocument.
        Refusal why = row.refusal != nullptr ? *row.refusal : Refusal{};
        if (row.document != nullptr && calculateDocument(*row.document, &why)) {
          workbook.addRecord(source, *row.document);
        } else {
          workbook.addRefusal(source, refusalWords(why));
        }
      },
      &error);
  // A failure of the CSV as a whole becomes one more refused row and the workbook is still sent
  // with 200; resultsResponse gives 422 for it instead.
  if (!read) workbook.addRefusal(refusalPlace("upload.csv", error), refusalWords(error));
  std::string bytes;
  if (!workbook.close(&reason) || !takeScratchFile(path, &bytes, &reason)) {
    return errorResponse(500, "xlsx を作れませんでした（" + reason + "）");
  }
  HttpResponse response{200,
                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                        std::move(bytes),
                        {}};
  attach(response, downloadName(".xlsx"));
  return response;
}

HttpResponse resultsResponse(const HttpRequest& request) {
  const std::string_view encoding = queryValue(request, "encoding");
  if (encoding == "xlsx") return workbookResponse(request);
  if (!encoding.empty() && encoding != "utf-8" && encoding != "cp932") {
    return errorResponse(400, "encoding は utf-8、cp932 か xlsx です");
  }
  const bool cp932 = encoding == "cp932";
  std::string out;
  // Excel opens UTF-8 CSV as such only after a byte-order mark.
  if (!cp932) out = "\xEF\xBB\xBF";
  appendResultsCsvHeader(out);
  json refusals = json::array();
  std::string source;
  Refusal error;
  const bool read = readEstimateCsvText(
      request.body,
      [&](const CsvRow& row) {
        source = "upload.csv:" + std::to_string(row.line);
        // A row comes with a document or with a refusal, and this relies on it: refusal is read
        // only when document is null.
        if (row.document == nullptr) {
          refusals.push_back({{"source", source}, {"reason", refusalWords(*row.refusal)}});
          return;
        }
        if (Refusal refusal; !calculateDocument(*row.document, &refusal)) {
          refusals.push_back({{"source", source}, {"reason", refusalWords(refusal)}});
          return;
        }
        appendResultsCsvRecord(out, source, *row.document,
                               cp932 ? CsvEncoding::Cp932 : CsvEncoding::Utf8);
      },
      &error);
  // The rows already worked out are dropped here: a CSV that fails as a whole gives no partial
  // results.
  if (!read) return errorResponse(422, formatRefusal("upload.csv", error));
  HttpResponse response{
      200, cp932 ? "text/csv; charset=shift_jis" : "text/csv; charset=utf-8", std::move(out), {}};
  attach(response, downloadName(".csv"));
  // The refused rows, ASCII-escaped JSON so the header stays ASCII; the
  // first hundred at most.
  if (refusals.size() > 100) refusals.erase(refusals.begin() + 100, refusals.end());
  // With 250 refused rows the client sees 100 and no sign of the rest. Bytes that are not UTF-8
  // are replaced, where the default handler would throw.
  response.headers.emplace_back("X-Keihi-Refusals",
                                refusals.dump(-1, ' ', true, json::error_handler_t::replace));
  return response;
}

HttpResponse route(ServeContext& context, const HttpRequest& request) {
  const std::string& path = request.path;
  const bool get = !isChange(request);
  if (path == "/") {
    if (!get) return textResponse(405, kBadMethod);
    return textResponse(500, "");  // handled before routing
  }
  // Page files match by name without the leading slash, /page.css as page.css. index.html is left
  // out because its bytes still hold the CSRF placeholder; the page is given out at / by answer.
  // Other methods fall through to the table.
  if (get && path.size() > 1) {
    if (const PageFile* file = findPageFile(std::string_view(path).substr(1));
        file != nullptr && file->name != "index.html") {
      return {200, std::string(contentTypeOf(file->name)), std::string(file->bytes), {}};
    }
  }
  struct Route {
    std::string_view path;
    std::string_view method;
    HttpResponse (*answer)(ServeContext&, const HttpRequest&);
  };
  // Captureless lambdas become plain function pointers and drop the arguments a handler has no use
  // for. A path has one row per method, so /api/file stands twice.
  static constexpr Route kRoutes[] = {
      {"/api/form", "GET", [](ServeContext&, const HttpRequest&) { return formResponse(); }},
      {"/api/calc", "POST", [](ServeContext&, const HttpRequest& r) { return calcResponse(r); }},
      {"/api/files", "GET", [](ServeContext& c, const HttpRequest&) { return filesResponse(c); }},
      {"/api/file", "GET", loadResponse},
      {"/api/file", "PUT", saveResponse},
      {"/api/print", "POST", [](ServeContext&, const HttpRequest& r) { return printResponse(r); }},
      {"/api/results", "POST",
       [](ServeContext&, const HttpRequest& r) { return resultsResponse(r); }},
  };
  // Tells a 405 from a 404. The loop goes on after a method mismatch, or PUT /api/file would stop
  // at the GET row.
  bool pathKnown = false;
  for (const Route& known : kRoutes) {
    if (known.path != path) continue;
    pathKnown = true;
    // HEAD is looked up as GET and gets the same response, body included.
    const std::string_view method =
        request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
    if (known.method == method) return known.answer(context, request);
  }
  if (pathKnown) return errorResponse(405, kBadMethod);
  return path.starts_with("/api/") ? errorResponse(404, kNotFound) : textResponse(404, kNotFound);
}

std::string sessionCookie(std::string_view id) {
  // HttpOnly hides the id from the page's script, which uses the CSRF token in the HTML instead.
  // With no Max-Age or Expires, the cookie lasts as long as the browser's own session.
  return std::string(kSessionCookie) + "=" + std::string(id) +
         "; HttpOnly; SameSite=Strict; Path=/";
}

HttpResponse answer(ServeContext& context, const HttpRequest& request) {
  const ServeSettings& settings = context.settings;
  // Host comes before everything else, so that a page reached under a foreign name that resolves
  // to this machine gets nothing, not even a session.
  const std::string* host = header(request, "host");
  if (host == nullptr || !hostAllowed(*host, settings.hostNames, settings.port)) {
    return textResponse(403, kBadHost);
  }
  // The start URL: a new session, and the token out of the address bar.
  if (request.path == "/" && !isChange(request) &&
      sameSecret(queryValue(request, "token"), settings.token)) {
    // This has to come before the access check, since a first visit has no cookie yet. Opening the
    // start URL again makes a further session.
    const SessionTable::Session session = context.sessions.create();
    HttpResponse response = textResponse(303, "");
    response.headers.emplace_back("Location", "/");
    response.headers.emplace_back("Set-Cookie", sessionCookie(session.id));
    return response;
  }
  const std::string* cookie = header(request, "cookie");
  // Does two jobs: a value means that the cookie names a known session, and it is the token that
  // session's changes must send.
  const std::optional<std::string> csrf =
      cookie != nullptr ? context.sessions.csrfOf(cookieValue(*cookie, kSessionCookie))
                        : std::nullopt;
  const std::string* authorization = header(request, "authorization");
  // "Bearer " is seven characters, hence the 7; the word is matched in this exact case.
  const bool bearer = authorization != nullptr && authorization->starts_with("Bearer ") &&
                      sameSecret(std::string_view(*authorization).substr(7), settings.token);
  if (!csrf && !bearer) return textResponse(401, kNoAccess);

  if (isChange(request)) {
    // A browser names the page a change comes from; a script with the token
    // in its Authorization header may send none.
    const std::string* origin = header(request, "origin");
    // An Origin that is sent must match, bearer token or not; a missing one is accepted only with
    // the bearer token. So a PUT with just the cookie and no Origin gets 403.
    if (origin != nullptr ? !originMatches(*origin, *host) : !bearer) {
      return errorResponse(403, kBadOrigin);
    }
    if (!bearer) {
      const std::string* sent = header(request, "x-csrf-token");
      // Without the bearer token csrf must hold a value here, or the 401 above would have ended
      // the request.
      if (sent == nullptr || !sameSecret(*sent, *csrf)) return errorResponse(403, kBadOrigin);
    }
  }
  if (request.path == "/" && !isChange(request)) {
    return pageResponse(csrf ? std::string_view(*csrf) : std::string_view());
  }
  return route(context, request);
}

}  // namespace

// Compares the path exactly, without the query: /api/results may carry 64 MiB, any other path 64
// KiB.
std::size_t bodyLimit(std::string_view path) {
  return path == "/api/results" ? kUploadBodyLimit : kFormBodyLimit;
}

const HttpFields& commonHeaders() {
  // default-src 'none' blocks whatever has no directive of its own, fonts for one, and inline
  // styles are blocked like inline scripts. A page that needs more must have it added here.
  static const HttpFields headers = {
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
       "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"Cache-Control", "no-store"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
  };
  return headers;
}

HttpResponse handleRequest(ServeContext& context, const HttpRequest& request) {
  // A body of exactly the limit passes: 65536 bytes to /api/calc are taken, 65537 give 413. This
  // runs before the access checks, so an oversized request is refused whoever sends it.
  if (request.body.size() > bodyLimit(request.path)) return textResponse(413, "本文が大きすぎます");
  return answer(context, request);
}
