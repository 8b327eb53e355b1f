#include "records/deflate_blocks.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include "records/deflate_library.h"

namespace {

// More threads than this gain nothing: the caller writing the XML is then
// the slower side.
constexpr int kMaxWorkers = 8;
// Blocks waiting per worker beside the one it compresses.
constexpr std::size_t kWaitingPerWorker = 2;
// ISA-L's fast level: several times zlib's fastest on a sheet's XML, and
// smaller.
constexpr int kLevel = 1;

// One ISA-L stream per thread, with the working memory its level needs,
// reset for each block, and the room its output is written into: kept from
// block to block and never zero-filled (the block's own bytes are copied
// out of it once complete, about an eighth of the data's).
struct Compressor {
  isal_zstream stream{};
  std::unique_ptr<std::uint8_t[]> levelMemory =
      std::make_unique_for_overwrite<std::uint8_t[]>(ISAL_DEF_LVL1_DEFAULT);
  BlockText output;
  explicit Compressor(const DeflateLibrary& library) { library.initStream(&stream); }
};

}  // namespace

void BlockText::grow(std::size_t n) {
  const std::size_t capacity = std::max(size + n, 2 * this->capacity);
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  if (size > 0) std::memcpy(larger.get(), bytes.get(), size);
  bytes = std::move(larger);
  this->capacity = capacity;
}

bool deflateBlock(std::string_view data, bool last, DeflatedBlock* block) {
  const DeflateLibrary* library = deflateLibrary();
  if (library == nullptr) return false;
  // On the heap, made at a thread's first block: the stream's state is
  // about 80 KiB, which as a thread_local of its own would be zeroed at
  // every start of the program and of every thread, compressing or not.
  thread_local const std::unique_ptr<Compressor> compressor =
      std::make_unique<Compressor>(*library);
  isal_zstream& z = compressor->stream;
  library->resetStream(&z);
  z.level = kLevel;
  z.level_buf = compressor->levelMemory.get();
  z.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
  z.gzip_flag = IGZIP_DEFLATE;
  z.flush = last ? NO_FLUSH : SYNC_FLUSH;
  z.end_of_stream = last ? 1 : 0;
  block->crc = library->crc32(0, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  block->size = data.size();
  // Room for data that does not compress, and for the block headers and
  // the flush marker; more is made when it is not enough.
  BlockText& out = compressor->output;
  out.size = 0;
  out.room(data.size() + data.size() / 8 + ISAL_DEF_MAX_HDR_SIZE + 64);
  z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<std::uint32_t>(data.size());
  for (;;) {
    if (out.size == out.capacity) out.room(out.capacity);
    z.next_out = reinterpret_cast<std::uint8_t*>(out.bytes.get() + out.size);
    z.avail_out = static_cast<std::uint32_t>(out.capacity - out.size);
    const std::uint32_t roomBefore = z.avail_out;
    if (library->deflateStream(&z) != COMP_OK) return false;
    out.size = out.capacity - z.avail_out;
    // A flushed block is complete once every byte is in and the stream
    // waits for a new block; a last one once the stream is ended.
    if (last ? z.internal_state.state == ZSTATE_END
             : z.avail_in == 0 && z.internal_state.state == ZSTATE_NEW_HDR) {
      break;
    }
    // A call that wrote nothing with room to spare would never end.
    if (z.avail_out == roomBefore && z.avail_out != 0) return false;
  }
  block->bytes.assign(out.view());
  return true;
}

bool inflateBlock(std::string_view bytes, std::size_t size, std::string* data) {
  const DeflateLibrary* library = deflateLibrary();
  if (library == nullptr) return false;
  auto state = std::make_unique<inflate_state>();
  library->initInflate(state.get());
  state->crc_flag = ISAL_DEFLATE;
  data->resize(size);
  state->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
  state->avail_in = static_cast<std::uint32_t>(bytes.size());
  state->next_out = reinterpret_cast<std::uint8_t*>(data->data());
  state->avail_out = static_cast<std::uint32_t>(size);
  const int status = library->inflateStream(state.get());
  return status == ISAL_DECOMP_OK && state->avail_in == 0 && state->total_out == size;
}

std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
  // Only blocks deflated by the library come here, so it is loaded.
  const DeflateLibrary* library = deflateLibrary();
  if (library == nullptr) return 0;
  return static_cast<std::uint32_t>(
      library->crc32Combine(first, second, static_cast<z_off64_t>(secondSize)));
}

int BlockDeflater::workersForThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  const int cpus = CPU_COUNT(&set);
  return cpus <= 1 ? 0 : std::min(cpus, kMaxWorkers);
}

BlockDeflater::BlockDeflater(int workers) {
  maxWaiting_ = static_cast<std::size_t>(std::max(workers, 1)) * (kWaitingPerWorker + 1);
  if (workers <= 0) return;
  // The workers take no signals: those stay the main thread's to handle.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BlockDeflater::~BlockDeflater() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BlockDeflater::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
    if (todo_.empty()) return;
    Job* job = todo_.front();
    todo_.pop_front();
    lock.unlock();
    const bool ok = deflateBlock(job->data.view(), false, &job->block);
    lock.lock();
    job->ok = ok;
    job->done = true;
    // One worker at a time hands the finished blocks over, in order.
    if (!handing_) {
      handing_ = true;
      handOver(lock);
      handing_ = false;
    }
    finished_.notify_all();
  }
}

BlockText BlockDeflater::spare(std::size_t capacity) {
  BlockText text;
  {
    const std::lock_guard lock(mutex_);
    if (!spares_.empty()) {
      text = std::move(spares_.back());
      spares_.pop_back();
    }
  }
  text.size = 0;
  if (text.capacity < capacity) text.grow(capacity);
  return text;
}

void BlockDeflater::submit(BlockText data, DeflatedSink* sink) {
  auto job = std::make_unique<Job>();
  job->data = std::move(data);
  job->sink = sink;
  if (threads_.empty()) {
    job->ok = deflateBlock(job->data.view(), false, &job->block);
    if (job->ok) {
      sink->take(job->block);
    } else {
      ok_ = false;
    }
    spares_.push_back(std::move(job->data));
    return;
  }
  std::unique_lock lock(mutex_);
  todo_.push_back(job.get());
  order_.push_back(std::move(job));
  ready_.notify_one();
  finished_.wait(lock, [this] { return order_.size() < maxWaiting_; });
}

void BlockDeflater::submitDeflated(DeflatedBlock block, DeflatedSink* sink) {
  if (threads_.empty()) {
    sink->take(block);
    return;
  }
  auto job = std::make_unique<Job>();
  job->block = std::move(block);
  job->sink = sink;
  job->done = true;
  std::unique_lock lock(mutex_);
  order_.push_back(std::move(job));
  // Nobody may be left to hand it over: the caller does, when no worker is.
  if (!handing_) {
    handing_ = true;
    handOver(lock);
    handing_ = false;
  }
  finished_.notify_all();
  finished_.wait(lock, [this] { return order_.size() < maxWaiting_; });
}

void BlockDeflater::handOver(std::unique_lock<std::mutex>& lock) {
  while (!order_.empty() && order_.front()->done) {
    std::unique_ptr<Job> job = std::move(order_.front());
    order_.pop_front();
    lock.unlock();
    if (job->ok) job->sink->take(job->block);
    lock.lock();
    if (!job->ok) ok_ = false;
    if (job->data.capacity > 0) spares_.push_back(std::move(job->data));
  }
}

bool BlockDeflater::finish() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return order_.empty() && !handing_; });
  return ok_;
}
