/*
 * Turns the text of --listen into a checked numeric address and port, and writes such an address
 * back as the host and port of a URL. Parsing splits host from port, then checks the port, then
 * the address; *out is written only when all of it holds.
 */
#include "serve/listen_address.h"

#include <arpa/inet.h>

#include <charconv>

bool parseListenAddress(std::string_view text, ListenAddress* out, std::string* problem) {
  ListenAddress address;
  std::string_view host;
  std::string_view port;
  // "[::1]:8080" gives host "::1" and port "8080"; the brackets tell the address's colons from the
  // port's.
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      *problem = "--listen must be ADDRESS:PORT, not '" + std::string(text) + "'";
      return false;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    address.ipv6 = true;
  } else {
    // The last colon splits, so a bare "::1:8080" gives host "::1", which then fails as an IPv4
    // address.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
      *problem = "--listen must be ADDRESS:PORT, not '" + std::string(text) + "'";
      return false;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // from_chars stops at the first character that is no digit, so "80x" is caught by comparing end
  // with the end of the text.
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || address.port < 0 ||
      address.port > 65535) {
    *problem = "--listen needs a port from 0 to 65535, not '" + std::string(port) + "'";
    return false;
  }
  address.host = host == "localhost" ? "127.0.0.1" : std::string(host);
  unsigned char binary[16];
  if (inet_pton(address.ipv6 ? AF_INET6 : AF_INET, address.host.c_str(), binary) != 1) {
    *problem = "--listen needs an IPv4 address or an IPv6 one in brackets, not '" +
               std::string(host) + "'";
    return false;
  }
  if (address.ipv6) {
    static constexpr unsigned char kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 1};
    address.loopback = std::equal(binary, binary + 16, kLoopback6);
  } else {
    address.loopback = binary[0] == 127;
  }
  *out = std::move(address);
  return true;
}

std::string urlAuthority(const ListenAddress& address, int port) {
  std::string authority = address.ipv6 ? "[" + address.host + "]" : address.host;
  return authority + ":" + std::to_string(port);
}
