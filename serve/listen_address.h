// Where keihi serve listens: an IPv4 or IPv6 literal and a port, as
// --listen gives them ("127.0.0.1:8080", "[::1]:8080", "localhost:0").
#pragma once

#include <string>
#include <string_view>

struct ListenAddress {
  std::string host;  // the literal as given, IPv6 without its brackets
  bool ipv6 = false;
  int port = 0;  // 0: any free port, chosen at start
  bool loopback = false;
};

// The address keihi serve takes when --listen is not given.
inline constexpr std::string_view kDefaultListen = "127.0.0.1:8080";

// Parses ADDRESS:PORT; false with the problem (English, for the usage line).
// "localhost" is taken as 127.0.0.1: no name is looked up.
bool parseListenAddress(std::string_view text, ListenAddress* out, std::string* problem);

// The address as a URL's authority: "127.0.0.1:8080", "[::1]:8080".
std::string urlAuthority(const ListenAddress& address, int port);
