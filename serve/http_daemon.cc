/*
 * Runs libmicrohttpd over a socket opened here and turns its callbacks into HttpRequest and
 * HttpResponse values. listen() must succeed before start(), which hands the socket to the
 * library's polling threads and starts one watcher thread. A request's Exchange hangs on the
 * library's per-request state pointer, gathers headers and body over several onRequest() calls
 * until handleRequest() answers, and is freed in onCompleted(). These threads share watched_,
 * inFlight_ and stopping_ under mutex_: the watcher shuts down connections whose headers are late,
 * and stop() waits on inFlight_.
 */
#include "serve/http_daemon.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr unsigned kConnectionLimit = 1000;
constexpr std::size_t kConnectionMemory = std::size_t{128} * 1024;  // the request line and headers

// One request under way: what has come of it so far.
struct Exchange {
  HttpRequest request;
  // Set from the path on the first callback; a body of exactly this size is still taken.
  std::size_t limit = 0;
  bool refused = false;  // a response went before the body was read
};

MHD_Result collectField(void* cls, MHD_ValueKind kind, const char* key, std::size_t keySize,
                        const char* value, std::size_t valueSize) {
  auto* request = static_cast<HttpRequest*>(cls);
  std::string name(key, keySize);
  // An argument without a value, such as ?a, comes with a null pointer and is stored as empty
  // text.
  std::string text = value != nullptr ? std::string(value, valueSize) : std::string();
  if (kind == MHD_HEADER_KIND) {
    // findField() compares names exactly, so header names are lowered here; the cast keeps bytes
    // above 127 within what tolower accepts. Query names keep their case.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    request->headers.emplace_back(std::move(name), std::move(text));
  } else {
    request->query.emplace_back(std::move(name), std::move(text));
  }
  return MHD_YES;
}

MHD_Result queue(MHD_Connection* connection, const HttpResponse& answer, bool close) {
  // The body is copied because answer may be gone before the library has sent it.
  MHD_Response* response = MHD_create_response_from_buffer(
      answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  for (const auto& [name, value] : commonHeaders()) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  if (!answer.contentType.empty()) {
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
  }
  for (const auto& [name, value] : answer.headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  // Drops only this function's reference; the library holds its own to a queued response until it
  // is sent.
  MHD_destroy_response(response);
  return queued;
}

HttpResponse tooLarge() { return {413, "text/plain; charset=utf-8", "本文が大きすぎます\n", {}}; }

// cls is the HttpDaemon given to MHD_start_daemon, so that object must outlive the library's
// threads; its destructor stops them.
MHD_Result requestCallback(void* cls, MHD_Connection* connection, const char* url,
                           const char* method, const char* /*version*/, const char* upload,
                           std::size_t* uploadSize, void** state) {
  return static_cast<MHD_Result>(
      static_cast<HttpDaemon*>(cls)->onRequest(connection, url, method, upload, uploadSize, state));
}

void completedCallback(void* cls, MHD_Connection* connection, void** state,
                       MHD_RequestTerminationCode) {
  static_cast<HttpDaemon*>(cls)->onCompleted(connection, state);
}

void connectionCallback(void* cls, MHD_Connection* connection, void** /*socketState*/,
                        MHD_ConnectionNotificationCode code) {
  static_cast<HttpDaemon*>(cls)->onConnection(connection, code == MHD_CONNECTION_NOTIFY_STARTED);
}

// Keeps 64 descriptors of the process's limit free of connections: a limit of 1024 gives 960, one
// of 1064 or more gives 1000, and 96 or fewer gives the floor of 32.
unsigned connectionLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
      files.rlim_cur < kConnectionLimit + 64) {
    return files.rlim_cur > 96 ? static_cast<unsigned>(files.rlim_cur - 64) : 32;
  }
  return kConnectionLimit;
}

}  // namespace

HttpDaemon::~HttpDaemon() {
  // With zero patience stop() does not wait for inFlight_ to reach 0. The socket is still open
  // afterwards only when start() was not called or failed.
  stop(std::chrono::seconds(0));
  if (listening_ >= 0) ::close(listening_);
}

bool HttpDaemon::listen(const ListenAddress& address, std::string* error) {
  sockaddr_storage storage{};
  socklen_t size = 0;
  // host must already be a numeric address of the matching family, as parseListenAddress() leaves
  // it.
  if (address.ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(static_cast<uint16_t>(address.port));
    inet_pton(AF_INET6, address.host.c_str(), &in6->sin6_addr);
    size = sizeof *in6;
  } else {
    auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(static_cast<uint16_t>(address.port));
    inet_pton(AF_INET, address.host.c_str(), &in4->sin_addr);
    size = sizeof *in4;
  }
  ipv6_ = address.ipv6;
  listening_ = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  // SO_REUSEADDR lets a restarted server bind while old connections linger in TIME_WAIT;
  // IPV6_V6ONLY keeps an IPv6 socket from taking IPv4 clients too.
  if (listening_ < 0 || ::setsockopt(listening_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      (address.ipv6 && ::setsockopt(listening_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) ||
      ::bind(listening_, reinterpret_cast<sockaddr*>(&storage), size) != 0 ||
      ::listen(listening_, 1024) != 0) {
    *error =
        "cannot listen at " + urlAuthority(address, address.port) + ": " + std::strerror(errno);
    if (listening_ >= 0) ::close(listening_);
    listening_ = -1;
    return false;
  }
  // For port 0 the system chooses, so the real number is read back from the socket.
  socklen_t bound = sizeof storage;
  ::getsockname(listening_, reinterpret_cast<sockaddr*>(&storage), &bound);
  port_ = ntohs(address.ipv6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                             : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
  return true;
}

bool HttpDaemon::start(int timeoutSeconds, std::string* error) {
  // Set before the daemon starts, because the callbacks read it from the library's threads.
  timeout_ = std::chrono::seconds(timeoutSeconds);
  // hardware_concurrency() may return 0 when the count is unknown; the clamp then gives 2.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC;
  if (ipv6_) flags |= MHD_USE_IPv6;
  // The library's timeout counts inactivity, so a client sending a byte now and then does not meet
  // it; for headers the watcher's deadline covers that case.
  daemon_ = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &requestCallback, this, MHD_OPTION_LISTEN_SOCKET, listening_,
      MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(timeoutSeconds), MHD_OPTION_CONNECTION_LIMIT, connectionLimit(),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_STRICT_FOR_CLIENT, 1,
      MHD_OPTION_NOTIFY_COMPLETED, &completedCallback, this, MHD_OPTION_NOTIFY_CONNECTION,
      &connectionCallback, this, MHD_OPTION_END);
  if (daemon_ == nullptr) {
    *error = std::string("cannot start the HTTP server: ") + std::strerror(errno);
    return false;
  }
  watcher_ = std::thread([this] { watchHeaders(); });
  return true;
}

void HttpDaemon::stop(std::chrono::seconds patience) {
  if (daemon_ == nullptr) return;
  // No connection is taken any more. The listening socket stays open until
  // the threads have ended: each takes it out of its own epoll set after
  // this returns, and a closed one would make that fail.
  MHD_quiesce_daemon(daemon_);
  {
    std::unique_lock lock(mutex_);
    // Connections kept alive can still begin requests during this wait, and those count too. When
    // patience runs out the stop goes ahead regardless.
    changed_.wait_for(lock, patience, [this] { return inFlight_ == 0; });
    stopping_ = true;
  }
  changed_.notify_all();
  // Called without mutex_ held, because ending the remaining connections calls back into
  // onCompleted() and onConnection(), which take it.
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  if (listening_ >= 0) {
    ::close(listening_);
    listening_ = -1;
  }
  if (watcher_.joinable()) watcher_.join();
}

// Called several times for one request: first with *state null and only the headers in, then with
// each piece of the body, and last with *uploadSize 0, when the answer is made. Setting
// *uploadSize to 0 tells the library the piece was consumed; returning MHD_NO makes it close the
// connection.
int HttpDaemon::onRequest(MHD_Connection* connection, const char* url, const char* method,
                          const char* upload, std::size_t* uploadSize, void** state) {
  auto* exchange = static_cast<Exchange*>(*state);
  if (exchange == nullptr) {
    // The headers are in: the request is under way, and its headers' deadline is over.
    exchange = new Exchange;
    *state = exchange;
    {
      const std::lock_guard lock(mutex_);
      ++inFlight_;
      if (const auto found = watched_.find(connection); found != watched_.end()) {
        found->second.deadline = Clock::time_point::max();
      }
    }
    exchange->request.method = method;
    exchange->request.path = url;
    MHD_get_connection_values_n(connection,
                                static_cast<MHD_ValueKind>(MHD_HEADER_KIND | MHD_GET_ARGUMENT_KIND),
                                &collectField, &exchange->request);
    exchange->limit = bodyLimit(exchange->request.path);
    // A body announced beyond the limit is refused before a byte of it is read.
    if (const std::string* length = findField(exchange->request.headers, "content-length")) {
      errno = 0;
      char* end = nullptr;
      const unsigned long long size = std::strtoull(length->c_str(), &end, 10);
      if (errno != 0 || end == length->c_str() || size > exchange->limit) {
        exchange->refused = true;
        return queue(connection, tooLarge(), true);
      }
      // The check above bounds this, so an announced size cannot reserve more than the limit.
      exchange->request.body.reserve(static_cast<std::size_t>(size));
    }
    return MHD_YES;
  }
  if (exchange->refused) {
    *uploadSize = 0;
    return MHD_YES;
  }
  if (*uploadSize != 0) {
    // Needed for bodies that announce no length, such as chunked ones. With a limit of 10 and 8
    // bytes held, a piece of 3 would make 11 and is refused whole.
    if (exchange->request.body.size() + *uploadSize > exchange->limit) {
      // An endless body is cut here: nothing more of it is read.
      exchange->refused = true;
      return queue(connection, tooLarge(), true) == MHD_YES ? MHD_YES : MHD_NO;
    }
    exchange->request.body.append(upload, *uploadSize);
    *uploadSize = 0;
    return MHD_YES;
  }
  // Runs on a polling thread: several requests can be in handleRequest() at once with the same
  // context_, and a slow one holds up the other connections of its thread.
  return queue(connection, handleRequest(context_, exchange->request), false);
}

void HttpDaemon::onCompleted(MHD_Connection* connection, void** state) {
  delete static_cast<Exchange*>(*state);
  *state = nullptr;
  {
    const std::lock_guard lock(mutex_);
    // Pairs with the increment in the first onRequest() call; reaching 0 lets a waiting stop() go
    // on.
    --inFlight_;
    // The next request on the connection has its own deadline for its headers.
    if (const auto found = watched_.find(connection); found != watched_.end()) {
      found->second.deadline = Clock::now() + timeout_;
    }
  }
  changed_.notify_all();
}

void HttpDaemon::onConnection(MHD_Connection* connection, bool started) {
  const std::lock_guard lock(mutex_);
  if (!started) {
    // Once the entry is gone the watcher cannot shut down a descriptor number that the system has
    // since given to another socket.
    watched_.erase(connection);
    return;
  }
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  // Such a connection is still served, but without a deadline for its headers.
  if (info == nullptr) return;
  // The first deadline runs from the start of the connection, so a client that connects and sends
  // nothing is cut off as well.
  watched_[connection] = {info->connect_fd, Clock::now() + timeout_};
}

void HttpDaemon::watchHeaders() {
  // The wait below releases this lock while it sleeps, so the callbacks can get on. A wake from
  // onCompleted() merely brings the next scan forward.
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // A quarter of a second is well within the deadline's own precision.
    changed_.wait_for(lock, std::chrono::milliseconds(250));
    const Clock::time_point now = Clock::now();
    for (auto& [connection, watched] : watched_) {
      if (watched.deadline <= now) {
        // The library sees the end of the connection and closes it; the
        // socket stays its own until its close is notified, which waits
        // for this lock.
        ::shutdown(watched.fd, SHUT_RDWR);
        // Keeps later scans from shutting the same socket down again before the library has closed
        // it.
        watched.deadline = Clock::time_point::max();
      }
    }
  }
}
