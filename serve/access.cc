/*
 * Supplies the pieces for deciding whether a request is let in: random secrets and their
 * comparison, the matching of Host and Origin headers, cookie lookup and a bounded table of
 * sessions. The functions only answer; refusing is left to the caller. SessionTable keeps each
 * session's id twice, as the key in csrf_ and by age in order_, and mutex_ guards the two
 * together.
 */
#include "serve/access.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdlib>

std::string randomSecret() {
  unsigned char bytes[32];
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked. The 32 bytes become 64 hex digits.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    // The kernel's generator does not fail once seeded; without it there is
    // no secret to give, and serving without one would be unsafe.
    if (n <= 0) std::abort();
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  // Gathers the differences of all bytes rather than stopping at the first, so that the time taken
  // does not show where the texts part.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

namespace {

// Host names compare without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

}  // namespace

bool hostAllowed(std::string_view host, const std::vector<std::string>& names, int port) {
  std::string_view name = host;
  std::string_view portText;
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    // The brackets stay in the name, so an IPv6 address has to be listed with them, as [::1].
    name = host.substr(0, close + 1);
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
      if (portText.empty()) return false;
    }
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    portText = host.substr(colon + 1);
    if (portText.empty()) return false;
  }
  // A host without a port passes; one given is compared as text, so 08080 does not match 8080.
  if (!portText.empty() && portText != std::to_string(port)) return false;
  if (name.empty()) return false;
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& allowed) { return sameName(name, allowed); });
}

bool originMatches(std::string_view origin, std::string_view host) {
  // https when a TLS proxy in front passes the browser's Host on.
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (origin.size() == scheme.size() + host.size() && origin.starts_with(scheme) &&
        sameName(origin.substr(scheme.size()), host)) {
      return true;
    }
  }
  return false;
}

std::string_view cookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = std::min(header.find(';'), header.size());
    std::string_view pair = header.substr(0, end);
    header.remove_prefix(std::min(end + 1, header.size()));
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    // The = right after the name keeps sid from matching sid2=x. The first match wins, and its
    // value is a view into header.
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      return pair.substr(name.size() + 1);
    }
  }
  return {};
}

SessionTable::Session SessionTable::create() {
  Session session{randomSecret(), randomSecret()};
  const std::lock_guard lock(mutex_);
  // The oldest session by creation, not by last use, makes room; its id is unknown to csrfOf from
  // then on.
  if (order_.size() >= kMaxSessions) {
    csrf_.erase(order_.front());
    order_.erase(order_.begin());
  }
  csrf_.emplace(session.id, session.csrf);
  order_.push_back(session.id);
  return session;
}

std::optional<std::string> SessionTable::csrfOf(std::string_view id) const {
  if (id.empty()) return std::nullopt;
  const std::lock_guard lock(mutex_);
  const auto found = csrf_.find(std::string(id));
  if (found == csrf_.end()) return std::nullopt;
  // Returned as a copy, since create may erase the entry once the lock is released.
  return found->second;
}
