#include "calc/rate_tier.h"

#include <cmath>

// On x86-64 built for the baseline, two copies, and the one for this
// processor chosen at the first floor by one question to the processor
// (cpuid), not at start: libgcc's chooser of function copies asks it a dozen
// at every start, microseconds each under virtualisation, where most runs
// calculate nothing. The choice is the same fact in every thread, so a
// relaxed store of it, made perhaps by several at once, is all the memo
// needs.
#if defined(__x86_64__) && !defined(__SSE4_1__) && defined(__GNUC__)
#include <cpuid.h>

#include <atomic>

namespace {

using Floor = double (*)(double);

double floorBaseline(double x) { return std::floor(x); }

[[gnu::target("sse4.1")]] double floorSse41(double x) { return std::floor(x); }

double chooseFloor(double x);

std::atomic<Floor> floorCopy{chooseFloor};

bool hasSse41() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSE4_1) != 0;
}

double chooseFloor(double x) {
  const Floor chosen = hasSse41() ? floorSse41 : floorBaseline;
  floorCopy.store(chosen, std::memory_order_relaxed);
  return chosen(x);
}

}  // namespace

double floorToWhole(double x) { return floorCopy.load(std::memory_order_relaxed)(x); }
#else
double floorToWhole(double x) { return std::floor(x); }
#endif

void appendTierTexts(std::span<const RateTier> table, std::vector<std::string_view>& texts) {
  for (const RateTier& row : table) {
    texts.push_back(row.rateText);
    if (!row.minimumText.empty()) texts.push_back(row.minimumText);
  }
}
