#include "calc/rate_tier.h"

#include <cmath>

// Built twice on x86-64 for the baseline, the copy for the processor chosen
// once at start. GCC only: clang names the copies otherwise and wants the
// attribute on every declaration; its builds (the fuzzers) floor as before.
// Not under ThreadSanitizer: the chooser runs while the program is being
// loaded, before the sanitizer's runtime that its instrumentation calls.
#if defined(__x86_64__) && !defined(__SSE4_1__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__)
#define KEIHI_FLOOR_CLONES [[gnu::target_clones("sse4.1", "default")]]
#else
#define KEIHI_FLOOR_CLONES
#endif

KEIHI_FLOOR_CLONES double floorToWhole(double x) { return std::floor(x); }
