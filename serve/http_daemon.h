// The HTTP side of keihi serve, over libmicrohttpd: connections on a pool of
// threads polled with epoll, so slow or idle clients hold no thread; a
// deadline on every request's headers besides the library's idle timeout;
// bodies cut at their limit (413, read no further); malformed HTTP answered
// 400 by the library, which then closes the connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "serve/listen_address.h"
#include "serve/request_handler.h"

struct MHD_Daemon;
struct MHD_Connection;

class HttpDaemon {
 public:
  explicit HttpDaemon(ServeContext& context) : context_(context) {}
  ~HttpDaemon();
  HttpDaemon(const HttpDaemon&) = delete;
  HttpDaemon& operator=(const HttpDaemon&) = delete;

  // Listens at the address (nothing is answered yet); false with the reason.
  bool listen(const ListenAddress& address, std::string* error);

  // The port listened on (the one chosen for port 0).
  int port() const { return port_; }

  // Serves on threads of its own; false with the reason. timeoutSeconds
  // bounds a request's headers and an idle connection.
  bool start(int timeoutSeconds, std::string* error);

  // Stops accepting, lets the requests under way finish (at most
  // `patience`), then closes every connection and ends the threads.
  void stop(std::chrono::seconds patience);

  // Called by the library's callbacks.
  int onRequest(MHD_Connection* connection, const char* url, const char* method, const char* upload,
                std::size_t* uploadSize, void** state);
  void onCompleted(MHD_Connection* connection, void** state);
  void onConnection(MHD_Connection* connection, bool started);

 private:
  using Clock = std::chrono::steady_clock;
  struct Watched {
    int fd = -1;
    Clock::time_point deadline = Clock::time_point::max();
  };

  void watchHeaders();

  ServeContext& context_;
  MHD_Daemon* daemon_ = nullptr;
  int listening_ = -1;
  bool ipv6_ = false;
  int port_ = 0;
  std::chrono::seconds timeout_{10};

  std::mutex mutex_;  // guards watched_, inFlight_ and stopping_
  std::condition_variable changed_;
  std::map<MHD_Connection*, Watched> watched_;
  int inFlight_ = 0;
  bool stopping_ = false;
  std::thread watcher_;
};
