#include "records/deflate_blocks.h"

#include <pthread.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>

namespace {

// More threads than this gain nothing: the caller writing the XML is then
// the slower side.
constexpr int kMaxWorkers = 8;
// Blocks waiting per worker beside the one it compresses.
constexpr std::size_t kWaitingPerWorker = 2;

// One zlib stream per thread, reset for each block.
struct Compressor {
  z_stream stream{};
  bool ready = false;
  Compressor() {
    ready =
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Compressor() {
    if (ready) deflateEnd(&stream);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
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
  thread_local Compressor compressor;
  if (!compressor.ready) return false;
  z_stream& z = compressor.stream;
  if (deflateReset(&z) != Z_OK) return false;
  block->crc = static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  block->size = data.size();
  // The bound of the data, and room for the flush markers.
  block->bytes.resize(deflateBound(&z, data.size()) + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::size_t done = 0;
  int status = Z_OK;
  do {
    if (done == block->bytes.size()) block->bytes.resize(block->bytes.size() * 2);
    z.next_out = reinterpret_cast<Bytef*>(block->bytes.data() + done);
    z.avail_out = static_cast<uInt>(block->bytes.size() - done);
    status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    done = block->bytes.size() - z.avail_out;
    if (status == Z_STREAM_ERROR) return false;
    // A sync flush is complete once output room is left over.
  } while (last ? status != Z_STREAM_END : z.avail_out == 0 || z.avail_in != 0);
  block->bytes.resize(done);
  return true;
}

std::uint32_t combineCrc(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
  return static_cast<std::uint32_t>(
      crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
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

void BlockDeflater::handOver(std::unique_lock<std::mutex>& lock) {
  while (!order_.empty() && order_.front()->done) {
    std::unique_ptr<Job> job = std::move(order_.front());
    order_.pop_front();
    lock.unlock();
    if (job->ok) job->sink->take(job->block);
    lock.lock();
    if (!job->ok) ok_ = false;
    spares_.push_back(std::move(job->data));
  }
}

bool BlockDeflater::finish() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return order_.empty() && !handing_; });
  return ok_;
}
