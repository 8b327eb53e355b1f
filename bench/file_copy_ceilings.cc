// What the machine allows for the two copies every `keihi calc --jobs N`
// run makes, whatever keihi itself does: its input read into memory and
// its records written into one output file. Each way is timed in turn
// with the others, several rounds, and the fastest round of each printed:
//   read     one thread read()s the input in 64 KiB blocks
//   mmap     the input mapped and every page touched by N threads
//   pread    N threads pread() the input in 64 KiB pieces, taking turns
//   write    one thread write()s SIZE bytes in 64 KiB runs into a new file
//   pwrite   N threads pwrite() 64 KiB pieces at their offsets, in turns
//   mapped   the file fallocate'd in 64 MiB steps, mapped shared, and
//            filled by N threads with memcpy, then cut to its size
// Usage: keihi_file_copy_ceilings INPUT OUTPUT_FOLDER SIZE_MB THREADS [ROUNDS]
// Figures only; the output file is removed after each way.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPiece = std::size_t{64} * 1024;
constexpr std::size_t kStep = std::size_t{64} * 1024 * 1024;

double seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void onThreads(int threads, const std::function<void(int)>& body) {
  std::vector<std::thread> all;
  all.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) all.emplace_back(body, t);
  for (std::thread& thread : all) thread.join();
}

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT_FOLDER SIZE_MB THREADS [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string input = argv[1];
  const std::string output = std::string(argv[2]) + "/ceilings.out";
  const std::size_t size = std::strtoull(argv[3], nullptr, 10) * 1024 * 1024;
  const int threads = std::atoi(argv[4]);
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 3;
  std::vector<char> pattern(kPiece, 'x');
  for (std::size_t i = 99; i < kPiece; i += 100) pattern[i] = '\n';
  struct stat st {};
  if (stat(input.c_str(), &st) != 0) fail("stat");
  const auto inputSize = static_cast<std::size_t>(st.st_size);
  std::atomic<std::size_t> sink{0};

  std::map<std::string, std::vector<double>> times;
  const auto openOut = [&] {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) fail("open output");
    return fd;
  };
  for (int round = 0; round < rounds; ++round) {
    times["read"].push_back(seconds([&] {
      const int fd = ::open(input.c_str(), O_RDONLY);
      std::vector<char> block(kPiece);
      std::size_t sum = 0;
      for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;) sum += block[0];
      sink += sum;
      ::close(fd);
    }));
    times["mmap"].push_back(seconds([&] {
      const int fd = ::open(input.c_str(), O_RDONLY);
      auto* map = static_cast<const char*>(mmap(nullptr, inputSize, PROT_READ, MAP_PRIVATE, fd, 0));
      if (map == MAP_FAILED) fail("mmap");
      onThreads(threads, [&](int t) {
        std::size_t sum = 0;
        for (std::size_t at = static_cast<std::size_t>(t) * kPiece; at < inputSize;
             at += kPiece * static_cast<std::size_t>(threads)) {
          const std::size_t end = std::min(inputSize, at + kPiece);
          for (std::size_t i = at; i < end; i += 4096) sum += map[i];
        }
        sink += sum;
      });
      munmap(const_cast<char*>(map), inputSize);
      ::close(fd);
    }));
    times["pread"].push_back(seconds([&] {
      const int fd = ::open(input.c_str(), O_RDONLY);
      onThreads(threads, [&](int t) {
        std::vector<char> block(kPiece);
        std::size_t sum = 0;
        for (std::size_t at = static_cast<std::size_t>(t) * kPiece; at < inputSize;
             at += kPiece * static_cast<std::size_t>(threads)) {
          if (::pread(fd, block.data(), kPiece, static_cast<off_t>(at)) > 0) sum += block[0];
        }
        sink += sum;
      });
      ::close(fd);
    }));
    times["write"].push_back(seconds([&] {
      const int fd = openOut();
      for (std::size_t at = 0; at < size; at += kPiece) {
        if (::write(fd, pattern.data(), std::min(kPiece, size - at)) < 0) fail("write");
      }
      ::close(fd);
    }));
    ::unlink(output.c_str());
    times["pwrite"].push_back(seconds([&] {
      const int fd = openOut();
      onThreads(threads, [&](int t) {
        for (std::size_t at = static_cast<std::size_t>(t) * kPiece; at < size;
             at += kPiece * static_cast<std::size_t>(threads)) {
          if (::pwrite(fd, pattern.data(), std::min(kPiece, size - at), static_cast<off_t>(at)) <
              0) {
            fail("pwrite");
          }
        }
      });
      ::close(fd);
    }));
    ::unlink(output.c_str());
    times["mapped"].push_back(seconds([&] {
      const int fd = ::open(output.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) fail("open output");
      // Grown in steps as a writer would that does not know the size.
      std::vector<char*> maps;
      for (std::size_t at = 0; at < size; at += kStep) {
        if (posix_fallocate(fd, static_cast<off_t>(at), static_cast<off_t>(kStep)) != 0) {
          fail("fallocate");
        }
        auto* map = static_cast<char*>(
            mmap(nullptr, kStep, PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(at)));
        if (map == MAP_FAILED) fail("mmap output");
        maps.push_back(map);
      }
      onThreads(threads, [&](int t) {
        for (std::size_t at = static_cast<std::size_t>(t) * kPiece; at < size;
             at += kPiece * static_cast<std::size_t>(threads)) {
          std::memcpy(maps[at / kStep] + at % kStep, pattern.data(), std::min(kPiece, size - at));
        }
      });
      for (char* map : maps) munmap(map, kStep);
      if (ftruncate(fd, static_cast<off_t>(size)) != 0) fail("ftruncate");
      ::close(fd);
    }));
    ::unlink(output.c_str());
    // The same with the file's pages made first and apart, to see which
    // step costs what: fallocate alone, then the mapped copy alone.
    {
      const int fd = ::open(output.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) fail("open output");
      const std::size_t whole = (size + kStep - 1) / kStep * kStep;
      times["fallocate"].push_back(seconds([&] {
        if (posix_fallocate(fd, 0, static_cast<off_t>(whole)) != 0) fail("fallocate");
      }));
      auto* map = static_cast<char*>(mmap(nullptr, whole, PROT_WRITE, MAP_SHARED, fd, 0));
      if (map == MAP_FAILED) fail("mmap output");
      times["memcpy"].push_back(seconds([&] {
        onThreads(threads, [&](int t) {
          for (std::size_t at = static_cast<std::size_t>(t) * kPiece; at < size;
               at += kPiece * static_cast<std::size_t>(threads)) {
            std::memcpy(map + at, pattern.data(), std::min(kPiece, size - at));
          }
        });
      }));
      times["munmap"].push_back(seconds([&] { munmap(map, whole); }));
      ::close(fd);
      ::unlink(output.c_str());
    }
    // Sparse: the size set, no pages made; the copy's faults make them.
    {
      const int fd = ::open(output.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) fail("open output");
      times["sparse"].push_back(seconds([&] {
        if (ftruncate(fd, static_cast<off_t>(size)) != 0) fail("ftruncate");
        auto* map = static_cast<char*>(mmap(nullptr, size, PROT_WRITE, MAP_SHARED, fd, 0));
        if (map == MAP_FAILED) fail("mmap output");
        onThreads(threads, [&](int t) {
          for (std::size_t at = static_cast<std::size_t>(t) * kPiece; at < size;
               at += kPiece * static_cast<std::size_t>(threads)) {
            std::memcpy(map + at, pattern.data(), std::min(kPiece, size - at));
          }
        });
        munmap(map, size);
      }));
      ::close(fd);
      ::unlink(output.c_str());
    }
  }
  std::printf("input %zu MB, output %zu MB, %d threads, best of %d rounds:\n", inputSize >> 20,
              size >> 20, threads, rounds);
  for (const auto& [way, all] : times) {
    const double best = *std::min_element(all.begin(), all.end());
    const bool reads = way == "read" || way == "mmap" || way == "pread";
    std::printf("  %-7s %7.3f s  %6.2f GB/s\n", way.c_str(), best,
                static_cast<double>(reads ? inputSize : size) / best / 1e9);
  }
  return sink == 1 ? 1 : 0;
}
