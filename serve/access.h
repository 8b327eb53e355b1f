// Who may use keihi serve: the access token printed at start, the sessions
// of the browsers that came with it (an HttpOnly, SameSite=Strict cookie and
// a CSRF token each), and the Host and Origin checks that keep other sites
// and rebound DNS names away.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A secret of 32 random bytes from the kernel, as 64 hex digits.
std::string randomSecret();

// Compares two secrets in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

// Whether a Host header names this server: one of names (the listening
// address, and with a loopback address also localhost, 127.0.0.1 and
// [::1], and every --allow-host), with no port or the listening port.
bool hostAllowed(std::string_view host, const std::vector<std::string>& names, int port);

// Whether an Origin header is this server as the browser reached it:
// "http://" (or "https://", through a TLS proxy) and the request's own
// (allowed) Host.
bool originMatches(std::string_view origin, std::string_view host);

// The value of a cookie in a Cookie header; empty when it is not there.
std::string_view cookieValue(std::string_view header, std::string_view name);

// The browsers' sessions: an id (the cookie) and the CSRF token its page
// sends with every change. Bounded: the oldest session goes when a new one
// would pass the limit. Safe from several threads.
class SessionTable {
 public:
  static constexpr std::size_t kMaxSessions = 256;

  struct Session {
    std::string id;
    std::string csrf;
  };

  // A new session.
  Session create();
  // The CSRF token of the session, if the id is one.
  std::optional<std::string> csrfOf(std::string_view id) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string> csrf_;
  std::vector<std::string> order_;  // ids, oldest first
};
