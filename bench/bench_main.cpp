// The entry of every benchmark program: Google Benchmark inside a Qt
// application, so that event loops, timers and the database worker run.
// After the usual table it prints each declared pair (bench_ratio.h) as
// "subject  baseline  ratio": their times, or for a benchmark of memory its
// "idle_MiB" counter.

#include "bench_ratio.h"
#include "kit/theme/control_style.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::bench {

namespace {
std::vector<std::pair<std::string, std::string>>& pairs() {
  static std::vector<std::pair<std::string, std::string>> value;
  return value;
}

bool& windowsDrawn() {
  static bool value = false;
  return value;
}

const char* unitName(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return "ns";
    case benchmark::kMicrosecond:
      return "us";
    case benchmark::kMillisecond:
      return "ms";
    default:
      return "s";
  }
}

double inNanoseconds(double value, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return value;
    case benchmark::kMicrosecond:
      return value * 1e3;
    case benchmark::kMillisecond:
      return value * 1e6;
    default:
      return value * 1e9;
  }
}

// The console table as usual, with the time of every run kept by function
// name and arguments: a median replaces the single runs when there is one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Figure& figure = figures_[run.run_name.function_name][run.run_name.args];
      if (figure.median && !median) continue;
      // A benchmark of memory reports its figure as a counter in MiB.
      const auto memory = run.counters.find("idle_MiB");
      if (memory != run.counters.end()) {
        figure = {memory->second.value, run.time_unit, median, true};
      } else {
        figure = {run.GetAdjustedRealTime(), run.time_unit, median, false};
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    bool header = false;
    for (const auto& [subject, baseline] : pairs()) {
      const auto subjectRuns = figures_.find(subject);
      const auto baselineRuns = figures_.find(baseline);
      if (subjectRuns == figures_.end() || baselineRuns == figures_.end()) continue;
      for (const auto& [args, figure] : subjectRuns->second) {
        const auto base = baselineRuns->second.find(args);
        if (base == baselineRuns->second.end()) continue;
        if (!header) {
          std::printf("\n%-58s %14s %14s %8s\n", "ratio to the bare counterpart", "subject", "bare", "ratio");
          header = true;
        }
        const std::string name = subject + (args.empty() ? "" : "/" + args) + " : " + baseline;
        if (figure.memory != base->second.memory) continue;
        if (figure.memory) {
          std::printf("%-58s %10.1f MiB %10.1f MiB %7.2fx\n", name.c_str(), figure.time, base->second.time,
                      figure.time / base->second.time);
          continue;
        }
        const double ratio = inNanoseconds(figure.time, figure.unit) / inNanoseconds(base->second.time, base->second.unit);
        std::printf("%-58s %11.3f %-2s %11.3f %-2s %7.2fx\n", name.c_str(), figure.time, unitName(figure.unit),
                    base->second.time, unitName(base->second.unit), ratio);
      }
    }
    std::fflush(stdout);
  }

 private:
  struct Figure {
    double time = 0;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
    bool median = false;
    bool memory = false;  // `time` holds MiB
  };
  std::map<std::string, std::map<std::string, Figure>> figures_;
};
}  // namespace

int compareWithBaseline(const char* subject, const char* baseline) {
  pairs().emplace_back(subject, baseline);
  return static_cast<int>(pairs().size());
}

int drawWindows() {
  windowsDrawn() = true;
  return 1;
}

}  // namespace quorvel::bench

int main(int argc, char** argv) {
  std::unique_ptr<QCoreApplication> app;
  if (quorvel::bench::windowsDrawn()) {
    // Benchmarks of views draw real windows, offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
    quorvel::useAppControlsStyle();
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  quorvel::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
