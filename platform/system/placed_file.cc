#include "platform/system/placed_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

// Steps of the file mapped at a time, at offsets that are multiples of it:
// a few of them are all the memory the mapping holds.
constexpr std::uint64_t kStep = std::uint64_t{4} * 1024 * 1024;
// How far ahead of the output known so far the file is grown.
constexpr std::uint64_t kAhead = 2 * kStep;

// The copy under way on this thread, which a fault in the mapping ends.
thread_local sigjmp_buf* copyUnderWay = nullptr;
struct sigaction faultBefore {};
std::mutex faultMutex;
int faultUsers = 0;

void onFault(int signal, siginfo_t* info, void* context) {
  if (copyUnderWay != nullptr) siglongjmp(*copyUnderWay, 1);
  // Not ours: the fault takes the course it had before, once this returns
  // and the instruction faults again.
  sigaction(signal, &faultBefore, nullptr);
  (void)info;
  (void)context;
}

void catchFaults() {
  const std::lock_guard lock(faultMutex);
  if (faultUsers++ > 0) return;
  struct sigaction action {};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &faultBefore);
}

void releaseFaults() {
  const std::lock_guard lock(faultMutex);
  if (--faultUsers > 0) return;
  sigaction(SIGBUS, &faultBefore, nullptr);
}

// memcpy into a mapping, false when a page of it is past the file's end.
bool guardedCopy(char* to, const char* from, std::size_t size) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 1) != 0) {
    copyUnderWay = nullptr;
    return false;
  }
  copyUnderWay = &jump;
  std::memcpy(to, from, size);
  copyUnderWay = nullptr;
  return true;
}

bool writeAt(int fd, std::uint64_t offset, std::string_view bytes, int* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

struct PlacedFileState {
  int fd = -1;  // the file opened again, for reading and writing
  std::uint64_t base = 0;
  std::mutex mutex;
  std::condition_variable grown;    // allocated, mapped or error changed
  std::condition_variable growing;  // wanted or placed changed, or closing
  std::uint64_t wanted = 0;         // the output is known to reach this far
  std::uint64_t allocated = 0;      // the file reaches this far for us
  std::uint64_t placed = 0;         // everything before is written
  std::uint64_t firstStep = 0;      // the index of steps.front()
  std::deque<char*> steps;          // mapped, from firstStep on
  bool tight = false;               // grow no further than wanted (a size limit)
  bool lost = false;                // cut under us, or not to be mapped: pwrite
  bool closing = false;
  int error = 0;
  std::thread grower;

  std::uint64_t mappedEnd() const { return (firstStep + steps.size()) * kStep; }

  void grow() {
    std::unique_lock lock(mutex);
    for (;;) {
      growing.wait(lock, [&] {
        return closing || (!lost && error == 0 && wanted > allocated) ||
               (!steps.empty() && (firstStep + 1) * kStep <= placed);
      });
      if (closing) return;
      // Steps written whole are let go first: they are what memory holds.
      while (!steps.empty() && (firstStep + 1) * kStep <= placed) {
        char* step = steps.front();
        steps.pop_front();
        ++firstStep;
        lock.unlock();
        munmap(step, kStep);
        lock.lock();
      }
      if (lost || error != 0 || wanted <= allocated) continue;
      const std::uint64_t to = tight ? wanted : (wanted + kAhead + kStep - 1) / kStep * kStep;
      lock.unlock();
      // The size alone: the pages are made where the writers first touch
      // them, on their own threads, and a full disk faults that touch
      // (place() then reports it by pwrite). Never made shorter here.
      struct stat status {};
      const bool sized =
          fstat(fd, &status) == 0 && (static_cast<std::uint64_t>(status.st_size) >= to ||
                                      ftruncate(fd, static_cast<off_t>(to)) == 0);
      int failed = sized ? 0 : errno;
      std::deque<char*> mapped;
      std::uint64_t mapEnd = 0;
      {
        const std::lock_guard look(mutex);
        mapEnd = mappedEnd();
      }
      while (failed == 0 && mapEnd < to) {
        void* step = mmap(nullptr, kStep, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                          static_cast<off_t>(mapEnd));
        if (step == MAP_FAILED) {
          failed = errno;
          break;
        }
        mapped.push_back(static_cast<char*>(step));
        mapEnd += kStep;
      }
      lock.lock();
      for (char* step : mapped) steps.push_back(step);
      if (failed == 0) {
        allocated = to;
      } else if (!tight && failed == EFBIG) {
        // Past the output there may be no room (the file size limit) where
        // the output itself fits: from now on no further than it reaches.
        tight = true;
      } else {
        // A file that cannot be mapped or grown so (a file system without
        // shared mappings, the limit reached): pwrite from now on, which
        // writes what fits and reports why the rest does not.
        lost = true;
      }
      grown.notify_all();
    }
  }
};

PlacedFile::~PlacedFile() {
  if (state_ != nullptr) finish(state_->placed);
}

bool PlacedFile::open(int fd, std::uint64_t base) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (static_cast<std::uint64_t>(status.st_size) > base) return false;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
  // A descriptor open for writing only cannot be mapped: the same file
  // opened again for both.
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  const int again = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (again < 0) return false;
  struct stat same {};
  if (fstat(again, &same) != 0 || same.st_dev != status.st_dev || same.st_ino != status.st_ino) {
    ::close(again);
    return false;
  }
  state_ = new PlacedFileState;
  state_->fd = again;
  state_->base = base;
  state_->wanted = base;
  state_->allocated = base;
  state_->placed = base;
  state_->firstStep = base / kStep;
  catchFaults();
  // The grower takes no signal: they are for the thread that started it.
  sigset_t all, before;
  sigfillset(&all);
  sigdelset(&all, SIGBUS);
  sigdelset(&all, SIGSEGV);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  state_->grower = std::thread([state = state_] { state->grow(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return true;
}

void PlacedFile::reserve(std::uint64_t end) {
  {
    const std::lock_guard lock(state_->mutex);
    if (end <= state_->wanted) return;
    state_->wanted = end;
    // Far enough ahead still: the grower need not wake for every run.
    if (!state_->tight && state_->allocated >= end + kStep) return;
  }
  state_->growing.notify_one();
}

bool PlacedFile::place(std::uint64_t offset, std::string_view bytes) {
  PlacedFileState& s = *state_;
  if (bytes.empty()) return error() == 0;
  const std::uint64_t end = offset + bytes.size();
  std::unique_lock lock(s.mutex);
  if (end > s.wanted) {
    s.wanted = end;
    s.growing.notify_one();
  }
  s.grown.wait(lock, [&] {
    return s.closing || s.lost || s.error != 0 || (s.allocated >= end && s.mappedEnd() >= end);
  });
  if (s.error != 0 || s.closing) return false;
  while (!s.lost && !bytes.empty()) {
    // The part of bytes in one step, copied outside the lock: its step
    // stays mapped until every byte before its end is placed.
    const std::uint64_t index = offset / kStep;
    char* step = s.steps[static_cast<std::size_t>(index - s.firstStep)];
    const std::size_t part = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), (index + 1) * kStep - offset));
    lock.unlock();
    const bool copied = guardedCopy(step + offset % kStep, bytes.data(), part);
    lock.lock();
    if (!copied) {
      s.lost = true;
      s.grown.notify_all();
      break;
    }
    bytes.remove_prefix(part);
    offset += part;
  }
  if (bytes.empty()) return true;
  lock.unlock();
  int failed = 0;
  if (writeAt(s.fd, offset, bytes, &failed)) return true;
  lock.lock();
  if (s.error == 0) s.error = failed;
  s.grown.notify_all();
  return false;
}

void PlacedFile::placedUpTo(std::uint64_t end) {
  {
    const std::lock_guard lock(state_->mutex);
    if (end <= state_->placed) return;
    state_->placed = end;
    if (state_->steps.empty() || (state_->firstStep + 1) * kStep > end) return;
  }
  state_->growing.notify_one();
}

bool PlacedFile::finish(std::uint64_t end) {
  PlacedFileState* s = std::exchange(state_, nullptr);
  if (s == nullptr) return false;
  {
    const std::lock_guard lock(s->mutex);
    s->closing = true;
  }
  s->growing.notify_all();
  s->grown.notify_all();
  s->grower.join();
  for (char* step : s->steps) munmap(step, kStep);
  releaseFaults();
  int failed = s->error;
  // The file ends where the output ends, as after write(2) into a file
  // that ended at base: what was grown ahead of the output is cut off, and
  // a file cut under us reaches the end of its last run.
  if (ftruncate(s->fd, static_cast<off_t>(end)) != 0 && failed == 0) failed = errno;
  ::close(s->fd);
  delete s;
  finishedError_ = failed;
  return failed == 0;
}

int PlacedFile::error() const {
  if (state_ == nullptr) return finishedError_;
  const std::lock_guard lock(state_->mutex);
  return state_->error;
}
