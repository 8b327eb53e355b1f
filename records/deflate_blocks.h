// Deflate data built of blocks compressed on their own, so that the blocks
// of one zip entry can be compressed on several cores at once: each block
// is raw deflate ended by a sync flush (whole bytes, no final bit), so that
// blocks laid end to end are one valid deflate stream once a last block
// (finished, with the final bit) closes it. The blocks' CRC-32s combine
// into the entry's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The bytes of a piece of data as deflate, with the CRC-32 and the size of
// the data.
struct DeflatedBlock {
  std::string bytes;
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
};

// data as one block (by ISA-L at its fast level, which the repetitive XML
// of a sheet costs little ratio for): ended by a sync flush, or the last
// block of its stream when last. False when the compressor fails.
bool deflateBlock(std::string_view data, bool last, DeflatedBlock* block);

// The data of a block deflateBlock made (not a last one), which was size
// bytes; false when the bytes are no such block.
bool inflateBlock(std::string_view bytes, std::size_t size, std::string* data);

// Bytes to be compressed, in storage that is reused from block to block
// (never zero-filled: only size bytes are set).
struct BlockText {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;

  std::string_view view() const { return {bytes.get(), size}; }
  // Room for n more bytes at the end, which the caller then fills.
  char* room(std::size_t n) {
    if (size + n > capacity) grow(n);
    return bytes.get() + size;
  }
  void append(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer
    std::memcpy(room(text.size()), text.data(), text.size());
    size += text.size();
  }
  void grow(std::size_t n);
};

// The CRC-32 of two pieces laid end to end.
std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);

// Where the blocks of one stream go, in the order they were given.
class DeflatedSink {
 public:
  virtual void take(const DeflatedBlock& block) = 0;

 protected:
  ~DeflatedSink() = default;
};

// Blocks compressed by worker threads (none: on the caller's thread), each
// handed to its sink in the order it was given, by one thread at a time
// (a worker, or the caller's when there are none). At most a few blocks
// per worker wait at a time, so memory stays flat.
class BlockDeflater {
 public:
  explicit BlockDeflater(int workers);
  ~BlockDeflater();
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;

  // Compresses data, a block that is not the last of its stream.
  void submit(BlockText data, DeflatedSink* sink);
  // A block compressed already (elsewhere, by deflateBlock), handed to
  // sink in its turn among those submitted.
  void submitDeflated(DeflatedBlock block, DeflatedSink* sink);
  // An empty text for the next block, its storage that of one compressed
  // before when there is one.
  BlockText spare(std::size_t capacity);
  // Waits until every block given is handed over; false when any failed.
  bool finish();

  // The workers worth starting on the CPUs this process may run on: none
  // on one, so that a process pinned to one core does not pay for threads.
  static int workersForThisProcess();

 private:
  struct Job {
    BlockText data;
    DeflatedSink* sink = nullptr;
    DeflatedBlock block;
    bool done = false;
    bool ok = true;
  };
  void work();
  // Hands over the finished jobs at the front. REQUIRES: lock holds
  // mutex_, and this thread is the one handing over.
  void handOver(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable ready_;     // a job to do, or stopping
  std::condition_variable finished_;  // a job done
  std::deque<std::unique_ptr<Job>> order_;
  std::deque<Job*> todo_;
  std::vector<std::thread> threads_;
  std::vector<BlockText> spares_;
  std::size_t maxWaiting_ = 0;
  bool stopping_ = false;
  bool handing_ = false;
  bool ok_ = true;
};
