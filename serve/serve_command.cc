/*
 * Serves the estimate folder over HTTP until an ending signal arrives. The order of the steps
 * carries the design: the signals are blocked first, then the folder is opened, the port bound,
 * the shared context completed with that port and the host names, and the daemon started. Only
 * then is the URL with its token printed, and the calling thread waits in sigwait until it is time
 * to stop the daemon.
 */
#include "serve/serve_command.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "app/usage_texts.h"
#include "platform/printing/pdf_module_loader.h"
#include "serve/access.h"
#include "serve/http_daemon.h"
#include "serve/listen_address.h"

namespace {

// How long requests under way may take to finish once told to stop.
constexpr std::chrono::seconds kStopPatience{30};

// The names a browser may reach the server by.
std::vector<std::string> hostNames(const ListenAddress& address,
                                   const std::vector<std::string>& allowed) {
  std::vector<std::string> names = allowed;
  // An IPv6 address is written in brackets in a URL, so host "::1" is listed as "[::1]".
  names.push_back(address.ipv6 ? "[" + address.host + "]" : address.host);
  if (address.loopback) {
    names.insert(names.end(), {"localhost", "127.0.0.1", "[::1]"});
  }
  return names;
}

}  // namespace

int runServeCommand(const CommandLine& line) {
  ListenAddress address;
  std::string problem;
  if (!parseListenAddress(line.listen.empty() ? kDefaultListen : line.listen, &address, &problem)) {
    std::fprintf(stderr, "keihi: %s\n%s", problem.c_str(), usage_texts::kServeUsage);
    return 2;
  }
  // The threads the library starts inherit this mask, so that the signals
  // that end the server come only to sigwait below.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  // Writing to a connection the browser has closed then fails with EPIPE instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // The host names and the port stay empty and 0 until listen has bound a port.
  ServeContext context({randomSecret(), {}, 0});
  std::string error;
  if (!context.root.open(line.root, &error)) {
    std::fprintf(stderr, "keihi: %s\n", error.c_str());
    return 1;
  }
  HttpDaemon daemon(context);
  if (!daemon.listen(address, &error)) {
    std::fprintf(stderr, "keihi: %s\n", error.c_str());
    return 1;
  }
  // Complete before the first request is answered, and unchanged after.
  context.settings.port = daemon.port();
  context.settings.hostNames = hostNames(address, line.allowHosts);
  if (!daemon.start(line.timeoutSeconds, &error)) {
    std::fprintf(stderr, "keihi: %s\n", error.c_str());
    return 1;
  }

  const std::string url =
      "http://" + urlAuthority(address, daemon.port()) + "/?token=" + context.settings.token;
  // The root's path has no trailing slash, so "/" itself is held as an empty string.
  std::printf("keihi serve: 見積フォルダ %s\n",
              context.root.path().empty() ? "/" : context.root.path().c_str());
  std::printf(
      "keihi serve: ブラウザで次のアドレスを開いてください（トークンは他人に教えないこと）\n");
  std::printf("    %s\n", url.c_str());
  if (!address.loopback) {
    std::printf(
        "keihi serve: 注意: この通信は暗号化されません。社内網の外に出すときは TLS の"
        "リバースプロキシを前に置き、トークンは他人に知らせないでください\n");
  }
  // Output to a pipe or file is buffered in full, and the URL would stay unseen during the wait.
  std::fflush(stdout);

  int received = 0;
  // sigwait returns an error number on failure; received counts only after a 0.
  while (sigwait(&ending, &received) != 0) {
  }
  std::printf("keihi serve: 終了します（%s）\n", received == SIGINT   ? "SIGINT"
                                                 : received == SIGHUP ? "SIGHUP"
                                                                      : "SIGTERM");
  std::fflush(stdout);
  daemon.stop(kStopPatience);
  finishPdfModuleLoading();
  return 0;
}
