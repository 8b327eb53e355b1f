// Memory of keihi over a long session, in plain mode through pipes:
//   keihi_memory_driver PROGRAM [ROUNDS]
// Each round calculates, prints a B4 report (one .prn report and one PDF),
// goes back to the input menu and changes the direct cost. The peak and the
// current resident size (VmHWM, VmRSS of /proc/PID/status) are read at
// the menu before the first report (round 0) and at rounds 1, 10, 100, 1000
// and the last, while the program waits at the menu.
// The reports go to a private directory, removed at the end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_menu_texts.h"

namespace {

struct Child {
  pid_t pid = -1;
  int input = -1;   // its standard input
  int output = -1;  // its standard output
};

bool startChild(const std::string& program, const std::string& directory, Child& child) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return false;
  child.pid = ::fork();
  if (child.pid < 0) return false;
  if (child.pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    if (::chdir(directory.c_str()) != 0) std::_Exit(126);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    char* const envp[] = {const_cast<char*>("LANG=C.UTF-8"), nullptr};
    ::execve(program.c_str(), argv, envp);
    std::_Exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  child.input = in[1];
  child.output = out[0];
  return true;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Counts the menu's prompts in the program's output as it comes.
class PromptCounter {
 public:
  explicit PromptCounter(std::string marker) : marker_(std::move(marker)) {}

  // Reads until `wanted` prompts have been seen; false when the output ends.
  bool readUntil(int fd, long wanted) {
    char buffer[65536];
    while (count_ < wanted) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      bytes_ += n;
      tail_.append(buffer, static_cast<std::size_t>(n));
      std::size_t consumed = 0;
      for (std::size_t at = tail_.find(marker_); at != std::string::npos;
           at = tail_.find(marker_, consumed)) {
        ++count_;
        consumed = at + marker_.size();
      }
      // Keep only what may begin a prompt split across two reads.
      const std::size_t keep = marker_.size() - 1;
      tail_.erase(0, std::max(consumed, tail_.size() > keep ? tail_.size() - keep : 0));
    }
    return true;
  }

  long bytes() const { return bytes_; }

 private:
  std::string marker_;
  std::string tail_;
  long count_ = 0;
  long bytes_ = 0;
};

long statusField(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
      return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ROUNDS]\n", argv[0]);
    return 2;
  }
  const long rounds = argc > 2 ? std::max(1L, std::atol(argv[2])) : 1000;
  const std::string program = std::filesystem::absolute(argv[1]).string();

  std::string pattern = (std::filesystem::temp_directory_path() / "keihi-memory-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path directory = pattern;

  Child child;
  if (!startChild(program, directory.string(), child)) {
    std::perror("keihi_memory_driver: cannot start the program");
    return 1;
  }
  PromptCounter prompts(std::string(input_menu_texts::kCommandPrompt) + "? ");

  // The settings screen, then the menu with a direct cost: two menu prompts.
  int status = 0;
  bool ok = writeAll(child.input, "N\n2\n12000000\n") && prompts.readUntil(child.output, 2);
  std::printf("long session, plain mode: calculate, print B4, back, change the direct cost\n");
  std::printf("  %8s %12s %12s %12s\n", "round", "VmHWM kB", "VmRSS kB", "elapsed s");
  const auto started = std::chrono::steady_clock::now();
  // Round 0: at the menu, before the first report.
  if (ok) {
    std::printf("  %8d %12ld %12ld %12.2f\n", 0, statusField(child.pid, "VmHWM"),
                statusField(child.pid, "VmRSS"), 0.0);
  }
  for (long round = 1; ok && round <= rounds; ++round) {
    const std::string answers =
        "計算\nY\n1\n1\nB\n2\n" + std::to_string(12'000'000 + round * 1000) + "\n";
    // The report and the menu drawn twice: two more menu prompts a round.
    ok = writeAll(child.input, answers) && prompts.readUntil(child.output, 2 + 2 * round);
    if (ok && (round == 1 || round == 10 || round == 100 || round == 1000 || round == rounds)) {
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      std::printf("  %8ld %12ld %12ld %12.2f\n", round, statusField(child.pid, "VmHWM"),
                  statusField(child.pid, "VmRSS"), elapsed);
      std::fflush(stdout);
    }
  }
  if (ok) writeAll(child.input, "Q\n");
  ::close(child.input);
  char drain[4096];
  while (::read(child.output, drain, sizeof drain) > 0) {
  }
  ::waitpid(child.pid, &status, 0);

  long pdfs = 0;
  std::uintmax_t prnBytes = 0, pdfBytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".pdf") ++pdfs, pdfBytes += entry.file_size();
    if (entry.path().extension() == ".prn") prnBytes += entry.file_size();
  }
  std::printf("  reports: .prn %ju bytes, %ld PDF files of %ju bytes; terminal output %ld bytes\n",
              prnBytes, pdfs, pdfBytes, prompts.bytes());
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);

  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "keihi_memory_driver: the session did not run to its end\n");
    return 1;
  }
  return 0;
}
