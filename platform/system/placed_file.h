// A regular output file that many threads write at once, each its own run
// of bytes at an offset known to it: the file is mapped and filled by
// memcpy, so that the kernel's making of its pages is spread over the
// threads' page tables rather than done by one write(2) at a time (the
// kernel writes one file under one lock). A thread of its own sets the
// file's size ahead of the writers (the size only: each page is made where
// it is first written), maps it in steps and unmaps the steps written, so
// that the memory held stays a few steps whatever the file's size.
//
// A copy that faults (a full disk, or the file cut short under us by
// another program) is taken: that run and every later one goes in by
// pwrite(2) at its offset, as write(2) at the descriptor's offset would
// have put it, and a full disk's error is reported from there. So do the
// runs of a file that cannot be mapped or grown ahead.
#pragma once

#include <cstdint>
#include <string_view>

struct PlacedFileState;

class PlacedFile {
 public:
  PlacedFile() = default;
  ~PlacedFile();  // finish(end of what was placed) unless finished
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  // Takes fd, open for writing, from offset base: false (nothing changed)
  // unless it is a regular file that ends at or before base, open without
  // O_APPEND, that can be opened again for reading and writing and mapped.
  bool open(int fd, std::uint64_t base);

  // The output is known to reach end: the file is grown ahead of it.
  void reserve(std::uint64_t end);
  // Writes bytes at offset, on any thread, once the file reaches that far;
  // false once any placement or growth has failed (error()).
  bool place(std::uint64_t offset, std::string_view bytes);
  // Everything before end is in place: its steps may be let go.
  void placedUpTo(std::uint64_t end);
  // Ends the placing (every place() returned) and cuts the file at end;
  // false with error() when that fails.
  bool finish(std::uint64_t end);

  // errno of the first failure, or 0.
  int error() const;

 private:
  PlacedFileState* state_ = nullptr;
  int finishedError_ = 0;
};
