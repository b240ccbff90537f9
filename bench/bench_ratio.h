#pragma once

// Pairs a benchmark with its bare counterpart: after the run, the entry of
// every benchmark program prints, for each argument both were run with, the
// two times and their ratio (the median when repetitions ran).
namespace quorvel::bench {

int compareWithBaseline(const char* subject, const char* baseline);

// Called from a static initializer by a benchmark program whose benchmarks
// draw windows: its entry then runs a GUI application instead of a core one.
int drawWindows();

}  // namespace quorvel::bench

// In a benchmark program whose benchmarks draw real windows.
#define QUORVEL_BENCH_DRAWS_WINDOWS() \
  [[maybe_unused]] static const int kBenchDrawsWindows = ::quorvel::bench::drawWindows()

#define QUORVEL_BENCH_CONCAT_INNER(a, b) a##b
#define QUORVEL_BENCH_CONCAT(a, b) QUORVEL_BENCH_CONCAT_INNER(a, b)
#define QUORVEL_BENCH_RATIO(subject, baseline)                                \
  [[maybe_unused]] static const int QUORVEL_BENCH_CONCAT(kBenchRatio, __LINE__) = \
      ::quorvel::bench::compareWithBaseline(#subject, #baseline)
