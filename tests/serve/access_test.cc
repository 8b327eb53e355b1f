/*
 * Checks the rules by which the server accepts a request and the address it listens on. Host and
 * Origin headers, cookies, random secrets and the session table are tried through separate
 * functions, mostly with near misses: a name with something added, a wrong port, a value cut
 * short. Listen addresses go through parseListenAddress and, when accepted, back to text through
 * urlAuthority. The tests share no state, and the two long lists are tables of cases run by one
 * loop each.
 */
#include "serve/access.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "serve/listen_address.h"

namespace {

TEST(AccessTest, HostMustNameTheServerAndItsPort) {
  // The names carry no port, and the IPv6 one keeps its brackets as in a Host header; the port is
  // passed apart. With 8080, a host without a port passes, but 8081, an empty port and 08080 do
  // not.
  const std::vector<std::string> names = {"127.0.0.1", "localhost", "[::1]", "keihi.lan"};
  struct Case {
    const char* host;
    bool allowed;
  } const cases[] = {
      {"127.0.0.1:8080", true},
      {"127.0.0.1", true},
      {"LocalHost:8080", true},
      {"[::1]:8080", true},
      {"[::1]", true},
      {"keihi.lan:8080", true},
      {"127.0.0.1:8081", false},
      {"127.0.0.1:", false},
      {"127.0.0.1:08080", false},
      {"127.0.0.2:8080", false},
      {"evil.example", false},
      {"keihi.lan.evil.example", false},
      {"127.0.0.1.nip.io:8080", false},
      {"[::1]x:8080", false},
      {"[::1", false},
      {"[::1]:", false},
      {":8080", false},
      {"", false},
      {"localhost:8080:8080", false},
  };
  for (const Case& row : cases) {
    // The host is printed on failure, since all rows share this one line.
    EXPECT_EQ(hostAllowed(row.host, names, 8080), row.allowed) << "Host: " << row.host;
  }
}

TEST(AccessTest, OriginMustBeThePageItself) {
  EXPECT_TRUE(originMatches("http://127.0.0.1:8080", "127.0.0.1:8080"));
  EXPECT_TRUE(originMatches("http://LOCALHOST:8080", "localhost:8080"));
  EXPECT_TRUE(originMatches("https://keihi.lan", "keihi.lan")) << "through a TLS proxy";
  EXPECT_FALSE(originMatches("https://evil.example", "keihi.lan"));
  EXPECT_FALSE(originMatches("ftp://127.0.0.1:8080", "127.0.0.1:8080"));
  EXPECT_FALSE(originMatches("http://127.0.0.1:8080.evil", "127.0.0.1:8080"));
  EXPECT_FALSE(originMatches("http://127.0.0.1:8080/", "127.0.0.1:8080"));
  EXPECT_FALSE(originMatches("http://evil.example", "127.0.0.1:8080"));
  EXPECT_FALSE(originMatches("null", "127.0.0.1:8080"));
  EXPECT_FALSE(originMatches("", "127.0.0.1:8080"));
}

TEST(AccessTest, CookieValueByItsWholeName) {
  EXPECT_EQ(cookieValue("keihi_session=abc", "keihi_session"), "abc");
  EXPECT_EQ(cookieValue("a=1; keihi_session=abc; b=2", "keihi_session"), "abc");
  // The name must match from its first character to the equals sign; a missing cookie and one
  // without an equals sign both give an empty string.
  EXPECT_EQ(cookieValue("xkeihi_session=abc", "keihi_session"), "");
  EXPECT_EQ(cookieValue("keihi_sessionx=abc", "keihi_session"), "");
  EXPECT_EQ(cookieValue("keihi_session", "keihi_session"), "");
  EXPECT_EQ(cookieValue("", "keihi_session"), "");
}

TEST(AccessTest, SecretsAreRandomAndComparedWhole) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string secret = randomSecret();
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(secret);
  }
  // A set keeps equal strings once, so 64 entries mean that no secret was repeated.
  EXPECT_EQ(seen.size(), 64u);
  const std::string secret = randomSecret();
  EXPECT_TRUE(sameSecret(secret, secret));
  EXPECT_FALSE(sameSecret(secret, secret.substr(0, 63)));
  EXPECT_FALSE(sameSecret(secret, secret + "0"));
  // Two empty strings do not match, so the empty result of cookieValue for a missing cookie cannot
  // pass as equal to an empty secret.
  EXPECT_FALSE(sameSecret("", ""));
}

TEST(AccessTest, SessionTableIsBoundedDroppingTheOldest) {
  SessionTable table;
  const SessionTable::Session first = table.create();
  EXPECT_EQ(table.csrfOf(first.id), first.csrf);
  EXPECT_NE(first.id, first.csrf);
  SessionTable::Session last;
  // With first already in the table, this makes one session more than kMaxSessions, just enough to
  // push out the oldest while the last stays.
  for (std::size_t i = 0; i < SessionTable::kMaxSessions; ++i) last = table.create();
  EXPECT_FALSE(table.csrfOf(first.id).has_value());
  EXPECT_EQ(table.csrfOf(last.id), last.csrf);
  EXPECT_FALSE(table.csrfOf("").has_value());
  EXPECT_FALSE(table.csrfOf(last.csrf).has_value()) << "a CSRF token is no session";
}

TEST(ListenAddressTest, AddressesAndPorts) {
  // NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding): the rows read as the columns go
  struct Case {
    const char* text;
    bool accepted;
    const char* host;
    int port;
    bool loopback;
    // The expected text from urlAuthority: IPv6 hosts get back the brackets that host lacks, and
    // localhost comes out as 127.0.0.1.
    const char* authority;
  } const cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080, true, "127.0.0.1:8080"},
      {"localhost:0", true, "127.0.0.1", 0, true, "127.0.0.1:0"},
      {"127.1.2.3:1", true, "127.1.2.3", 1, true, "127.1.2.3:1"},
      {"[::1]:8080", true, "::1", 8080, true, "[::1]:8080"},
      {"0.0.0.0:80", true, "0.0.0.0", 80, false, "0.0.0.0:80"},
      {"192.168.1.5:65535", true, "192.168.1.5", 65535, false, "192.168.1.5:65535"},
      {"[fe80::1]:80", true, "fe80::1", 80, false, "[fe80::1]:80"},
      {"127.0.0.1", false, "", 0, false, ""},
      {"127.0.0.1:65536", false, "", 0, false, ""},
      {"127.0.0.1:-1", false, "", 0, false, ""},
      {"127.0.0.1:80x", false, "", 0, false, ""},
      {"example.com:80", false, "", 0, false, ""},
      {"::1:80", false, "", 0, false, ""},
      {"[::1]80", false, "", 0, false, ""},
      {":80", false, "", 0, false, ""},
  };
  for (const Case& row : cases) {
    ListenAddress address;
    std::string problem;
    // ASSERT ends the test at the first wrong verdict, so the address is never compared after an
    // unexpected refusal.
    ASSERT_EQ(parseListenAddress(row.text, &address, &problem), row.accepted) << row.text;
    if (!row.accepted) {
      // A refused text must leave a message; the address is not looked at, so the other columns of
      // such rows are only fillers.
      EXPECT_FALSE(problem.empty());
      continue;
    }
    EXPECT_EQ(address.host, row.host) << row.text;
    EXPECT_EQ(address.port, row.port) << row.text;
    EXPECT_EQ(address.loopback, row.loopback) << row.text;
    EXPECT_EQ(urlAuthority(address, address.port), row.authority) << row.text;
  }
}

}  // namespace
