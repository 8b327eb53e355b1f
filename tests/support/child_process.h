// Running part of a test in a child process: for limits, filters and users
// that must not touch the test program itself.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body (returning bool) in a forked child; true when it returned true.
template <typename Body>
bool runInChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  if (pid < 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The user id a child takes to be without root's rights: nobody.
inline constexpr uid_t kUnprivilegedUser = 65534;

// As runInChild, as the user nobody when the test runs as root, so that
// permissions hold for it.
template <typename Body>
bool runUnprivileged(Body body) {
  return runInChild([&] {
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 ||
                          setuid(kUnprivilegedUser) != 0)) {
      return false;
    }
    return body();
  });
}
