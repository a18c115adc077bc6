// Number-to-text costs: the host's formatter against the printf loop it replaced, and MEL-text building.
#include <benchmark/benchmark.h>

#include <maya/MString.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/number_format.h"

namespace {

std::vector<double> sampleCoordinates() {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  std::vector<double> values(1024);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = i % 4 == 0 ? double(i) : coordinate(random);
  return values;
}

// The classic way to the shortest round trip: raise the precision until the text reads back.
std::string formatWithPrintfLoop(double value) {
  char buffer[32];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

void BM_FormatDouble(benchmark::State& state) {
  const std::vector<double> values = sampleCoordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loom::formatDouble(values[i++ % values.size()]));
  }
}
BENCHMARK(BM_FormatDouble);

void BM_FormatDoublePrintfLoop(benchmark::State& state) {
  const std::vector<double> values = sampleCoordinates();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatWithPrintfLoop(values[i++ % values.size()]));
  }
}
BENCHMARK(BM_FormatDoublePrintfLoop);

// A typical command text: a tweak value per vertex, spliced in through MString's operators.
void BM_BuildSetAttrText(benchmark::State& state) {
  const std::vector<double> values = sampleCoordinates();
  for (auto _ : state) {
    for (int v = 0; v < 100; ++v) {
      const MString command = MString("setAttr pCubeShape1.pnts[") + v + "] " + values[3 * v] + " " +
                              values[3 * v + 1] + " " + values[3 * v + 2] + ";";
      benchmark::DoNotOptimize(command.asChar());
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_BuildSetAttrText);

}  // namespace
