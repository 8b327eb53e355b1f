// The whole calculation over a spread of estimates: every combination of
// categories and direct costs from 1,000 to 2,000,000,000 yen, so every
// tier of every table is met. The calculation allocates nothing: the
// "allocations" counter shows the heap allocations per calculation, counted
// by the replaced operator new of this binary.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "calc/calculation.h"

namespace {

std::atomic<long> allocationCount{0};

}  // namespace

// Every allocation of the binary goes through here; the benchmark reads the
// count around its loop. GCC takes the free() in the replaced deletes for a
// mismatch with operator new; here both sides are malloc and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::vector<Estimate> spreadOfEstimates() {
  std::vector<Estimate> estimates;
  constexpr int kDirectCosts = 64;
  for (int base = 1; base <= 3; ++base) {
    for (int transport = 1; transport <= 3; ++transport) {
      for (int safety = 1; safety <= 2; ++safety) {
        for (int environment = 1; environment <= 3; ++environment) {
          for (int step = 0; step < kDirectCosts; ++step) {
            Estimate estimate;
            estimate.settings = {"工事", static_cast<float>(base), static_cast<float>(transport),
                                 static_cast<float>(safety), static_cast<float>(environment)};
            // Evenly spread on a log scale, 1,000 to 2,000,000,000.
            const double direct = std::floor(1000 * std::pow(2e6, step / (kDirectCosts - 1.0)));
            estimate.inputs = {.directCost = direct,
                               .secondaryProductsCost = direct * 0.1,
                               .builtUpTransport = 0,
                               .builtUpPreparation = 50'000,
                               .builtUpTechnicalManagement = 0,
                               .temporaryWorksCost = direct * 0.05,
                               .servicesCost = 10'000,
                               .builtUpSafety = 20'000,
                               .builtUpEnvironment = 0};
            estimates.push_back(estimate);
          }
        }
      }
    }
  }
  return estimates;
}

void BM_CalculateEstimate(benchmark::State& state) {
  std::vector<Estimate> estimates = spreadOfEstimates();
  std::size_t next = 0;
  const long allocationsBefore = allocationCount.load();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
    Estimate& estimate = estimates[next];
    benchmark::DoNotOptimize(calculateEstimate(estimate));
    benchmark::DoNotOptimize(estimate.results.constructionPrice);
    next = next + 1 == estimates.size() ? 0 : next + 1;
  }
  const long allocations = allocationCount.load() - allocationsBefore;
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.SetLabel("calculations");
}
BENCHMARK(BM_CalculateEstimate);

}  // namespace
