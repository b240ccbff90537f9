// Decoding a blurhash placeholder to a 400 x 300 picture, beside the bare
// work of filling a picture of that size with a gradient.
#include "bench_ratio.h"
#include "features/video/blurhash.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BlurHashDecode400x300(benchmark::State& state) {
  const QString hash = QStringLiteral("LEHV6nWB2yk8pyo0adR*.7kCMdnj");
  for (auto _ : state) {
    std::optional<QImage> image = quorvel::decodeBlurHash(hash, 400, 300);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BlurHashDecode400x300)->Unit(benchmark::kMillisecond);

void BM_BareGradient400x300(benchmark::State& state) {
  for (auto _ : state) {
    QImage image(400, 300, QImage::Format_RGBA8888);
    for (int y = 0; y < 300; ++y) {
      uchar* line = image.scanLine(y);
      for (int x = 0; x < 400; ++x) {
        line[x * 4] = uchar(x);
        line[x * 4 + 1] = uchar(y);
        line[x * 4 + 2] = uchar(x + y);
        line[x * 4 + 3] = 255;
      }
    }
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_BareGradient400x300)->Unit(benchmark::kMillisecond);
QUORVEL_BENCH_RATIO(BM_BlurHashDecode400x300, BM_BareGradient400x300);

}  // namespace
