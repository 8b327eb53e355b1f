// Load on a running `keihi serve`, over loopback only and bounded in count
// and time: started here on a free port in a scratch folder, then
//   1. calculation requests from 64 clients on keep-alive connections
//      (20,000 by default): requests a second, p50 and p99, errors;
//   2. the server's resident memory after 10^4 and 10^5 calculations;
//   3. PDF reports one after another: the first, then p50 of the rest;
//   4. one client's requests while 200 idle connections and one client
//      sending a byte a second are open: the slowest of them.
// Prints figures; nothing passes or fails on a time.
// Usage: keihi_serve_driver KEIHI [REQUESTS]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Connections use only the port, since connectTo dials loopback; authority goes into the Host
// header and token into Authorization. A pid of -1 marks a server this driver did not start, and
// so can neither measure nor stop.
struct Target {
  int port = 0;
  std::string authority;
  std::string token;
  pid_t pid = -1;
};

// Bounds one calculationLoad call. It is tested before each request, so one already sent is still
// waited for.
constexpr std::chrono::seconds kPhaseLimit{60};

const char kCalcBody[] =
    R"({"values":{"projectName":"市道１号線 第２工区","directCost":"35,000,000",)"
    R"("transportCategory":"2","safetyCategory":"1","temporaryWorksCost":"800000"}})";

// Returns a connected socket that the caller must close, or -1 when the connection fails.
int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // Without this, Nagle's algorithm could hold back a small segment until earlier data is
  // acknowledged, and that wait would show in the latencies.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

// Content-Length counts bytes, so the multi-byte project name is covered in full. HTTP/1.1 keeps a
// connection open by default, which lets exchange use one socket for many requests.
std::string request(const Target& target, const char* method, const std::string& path,
                    const std::string& body) {
  return std::string(method) + " " + path + " HTTP/1.1\r\nHost: " + target.authority +
         "\r\nAuthorization: Bearer " + target.token +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Sends the request and reads one whole response; its status, 0 on a broken connection.
int exchange(int fd, const std::string& text, std::string& buffer) {
  // send may take only part of the text, so the loop goes on from the first unsent byte.
  // MSG_NOSIGNAL makes a closed peer an error return; otherwise SIGPIPE would end the driver.
  for (std::size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return 0;
    sent += static_cast<std::size_t>(n);
  }
  buffer.clear();
  std::size_t headerEnd = std::string::npos;
  std::size_t length = 0;
  char chunk[65536];
  for (;;) {
    // The header is parsed once, when its blank line has arrived; without a Content-Length the
    // body counts as empty. The 16 is the length of "Content-Length: ".
    if (headerEnd == std::string::npos) {
      headerEnd = buffer.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        const std::size_t at = buffer.find("Content-Length: ");
        length = at < headerEnd ? std::strtoul(buffer.c_str() + at + 16, nullptr, 10) : 0;
      }
    }
    // With the header ending at 150 and a length of 300, the response is whole at 454 bytes, 4 of
    // them the blank line. The test comes before recv, which would block on an open connection
    // with nothing more to read.
    if (headerEnd != std::string::npos && buffer.size() >= headerEnd + 4 + length) break;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return 0;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
  // The status follows the nine characters of "HTTP/1.1 ".
  return std::atoi(buffer.c_str() + 9);
}

// Sorts its own copy, so the caller's order stays. The index is p times the count, rounded down:
// 20 values at 0.5 give index 10, the eleventh smallest, while 1.0 gives 20, held to 19, the
// maximum.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()));
  return values[at];
}

// In kB; -1 when the process has no status file, as for a pid of -1.
long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Port 0 leaves the choice to the system, so port and token are learned from the URL the server
// prints on a pipe. The parent closes its own write end, because otherwise a child that died would
// never show as end of file and the wait would last the full 30 seconds.
bool startServer(const char* keihi, const std::string& root, Target* target) {
  int out[2];
  if (::pipe(out) != 0) return false;
  target->pid = ::fork();
  if (target->pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(keihi, keihi, "serve", "--listen", "127.0.0.1:0", "--root", root.c_str(), nullptr);
    // _exit, because exit would run the parent's atexit handlers and flush its copied stdio
    // buffers in the child.
    _exit(127);
  }
  ::close(out[1]);
  std::string text;
  const std::regex url(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))");
  std::smatch found;
  char chunk[4096];
  const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
  // The URL may arrive in pieces, so all the text so far is searched after each read; asking for
  // all 64 token digits keeps a half-read URL from matching.
  while (!std::regex_search(text, found, url)) {
    pollfd poll{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0 || ::poll(&poll, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) return false;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  target->port = std::stoi(found[1]);
  target->authority = "127.0.0.1:" + found[1].str();
  target->token = found[2];
  return true;
}

struct LoadFigures {
  double seconds = 0;
  // Failed requests count here too, since each attempt leaves a latency.
  long done = 0;
  long errors = 0;
  std::vector<double> latencies;  // ms
};

// Clients draw from one shared counter, so a faster client sends more and the total still stops at
// requests. Each thread writes only its own latency list, which needs no lock because the lists
// are read after the join.
LoadFigures calculationLoad(const Target& target, int clients, long requests) {
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::atomic<long> next{0};
  std::atomic<long> errors{0};
  const std::string text = request(target, "POST", "/api/calc", kCalcBody);
  const Clock::time_point start = Clock::now();
  const Clock::time_point limit = start + kPhaseLimit;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(clients));
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      int fd = connectTo(target.port);
      std::string buffer;
      while (next.fetch_add(1) < requests && Clock::now() < limit) {
        const Clock::time_point sent = Clock::now();
        const int status = fd >= 0 ? exchange(fd, text, buffer) : 0;
        latencies[static_cast<std::size_t>(c)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        // A failed client reconnects so that one broken connection does not spoil its later
        // requests. If that fails too, fd is -1 and the next round counts another error.
        if (status != 200) {
          ++errors;
          if (fd >= 0) ::close(fd);
          fd = connectTo(target.port);
        }
      }
      if (fd >= 0) ::close(fd);
    });
  }
  for (std::thread& thread : threads) thread.join();
  LoadFigures figures;
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (const auto& own : latencies) {
    figures.latencies.insert(figures.latencies.end(), own.begin(), own.end());
  }
  figures.done = static_cast<long>(figures.latencies.size());
  figures.errors = errors;
  return figures;
}

void printLoad(const char* what, const LoadFigures& f) {
  std::printf(
      "%s: %ld requests in %.2f s = %.0f requests/s, p50 %.2f ms, p99 %.2f ms, %ld errors\n", what,
      f.done, f.seconds, f.done / f.seconds, percentile(f.latencies, 0.5),
      percentile(f.latencies, 0.99), f.errors);
}

}  // namespace

static int run(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: keihi_serve_driver KEIHI [REQUESTS]\n");
    return 2;
  }
  const long requests = argc > 2 ? std::atol(argv[2]) : 20000;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  char scratch[] = "/tmp/keihi-serve-bench-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;
  Target target;
  if (std::string_view(argv[1]).starts_with("http://")) {
    // A server already running, for looking at it with other tools.
    const std::string url = argv[1];
    const std::size_t colon = url.find(':', 7);
    target.port = std::atoi(url.c_str() + colon + 1);
    target.authority = url.substr(7, url.find('/', 7) - 7);
    target.token = url.substr(url.find("token=") + 6);
    target.pid = -1;
  } else if (!startServer(argv[1], scratch, &target)) {
    std::fprintf(stderr, "keihi serve did not start\n");
    return 1;
  }

  printLoad("calculation, 64 clients", calculationLoad(target, 64, requests));

  const long before = residentKb(target.pid);
  LoadFigures more = calculationLoad(target, 64, 10000 - requests > 0 ? 10000 - requests : 0);
  const long at10k = residentKb(target.pid);
  more = calculationLoad(target, 64, 90000);
  const long at100k = residentKb(target.pid);
  std::printf(
      "resident memory (VmRSS): %ld kB after %ld, %ld kB after 10^4, %ld kB after 10^5 "
      "calculations (%ld errors in the last 90,000)\n",
      before, requests, at10k, at100k, more.errors);

  {
    const std::string text = request(target, "POST", "/api/print?format=pdf", kCalcBody);
    const int fd = connectTo(target.port);
    std::string buffer;
    std::vector<double> times;
    // All 21 share one connection. The first time is taken out below, so a slow start does not
    // weigh on the p50 and maximum of the other 20.
    for (int i = 0; i < 21 && fd >= 0; ++i) {
      const Clock::time_point sent = Clock::now();
      const int status = exchange(fd, text, buffer);
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      if (status != 200) std::printf("PDF request %d: status %d\n", i, status);
    }
    if (fd >= 0) ::close(fd);
    const double first = times.empty() ? 0 : times.front();
    if (!times.empty()) times.erase(times.begin());
    std::printf("PDF report: first %.1f ms, then p50 %.1f ms, max %.1f ms (%zu requests)\n", first,
                percentile(times, 0.5), percentile(times, 1.0), times.size());
  }

  {
    std::vector<int> idle;
    idle.reserve(200);
    for (int i = 0; i < 200; ++i) idle.push_back(connectTo(target.port));
    std::atomic<bool> stop{false};
    // head lacks the closing blank line, so this client's request stays incomplete. The second
    // between bytes is ten short sleeps, so the thread sees stop within about 100 ms and join does
    // not wait long.
    std::thread slow([&] {
      const int fd = connectTo(target.port);
      const std::string head = "GET /api/form HTTP/1.1\r\nHost: " + target.authority + "\r\n";
      for (std::size_t i = 0; i < head.size() && !stop; ++i) {
        if (::send(fd, head.data() + i, 1, MSG_NOSIGNAL) != 1) break;
        for (int tick = 0; tick < 10 && !stop; ++tick) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
      ::close(fd);
    });
    const std::string text = request(target, "POST", "/api/calc", kCalcBody);
    std::vector<double> times;
    long errors = 0;
    for (int i = 0; i < 50; ++i) {
      const int fd = connectTo(target.port);
      std::string buffer;
      // The clock starts after connecting, so the handshake is not in the figure.
      const Clock::time_point sent = Clock::now();
      if (fd < 0 || exchange(fd, text, buffer) != 200) ++errors;
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    slow.join();
    for (const int fd : idle) {
      if (fd >= 0) ::close(fd);
    }
    std::printf(
        "beside 200 idle connections and a byte-a-second client: 50 requests on new "
        "connections, p50 %.2f ms, slowest %.2f ms, %ld errors\n",
        percentile(times, 0.5), percentile(times, 1.0), errors);
  }

  // Must come before kill, where a pid of -1 would signal every process this user may signal.
  if (target.pid < 0) return 0;
  ::kill(target.pid, SIGTERM);
  int status = 0;
  ::waitpid(target.pid, &status, 0);
  // Death by a signal shows as 128 plus its number, as in a shell: 143 for SIGTERM, which is 15.
  std::printf("keihi serve ended with status %d after SIGTERM\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  std::string remove = std::string("rm -rf '") + scratch + "'";
  return std::system(remove.c_str()) == 0 ? 0 : 1;
}

int main(int argc, char* argv[]) {
  // A driver that cannot go on (out of memory, a thread that cannot start)
  // says so rather than ending without a word.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "keihi_serve_driver: %s\n", error.what());
    return 1;
  }
}
