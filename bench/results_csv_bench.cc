// The CSV record writer alone, over calculated estimates of the same spread
// as bench/generate_estimates.sh makes (direct costs from 1,000 yen to a few
// billion on a log scale, every category, names with and without quoting):
// the part of `keihi calc` after the calculation, without the reading.
// Short timed loops, so that the fastest of a few repetitions is a figure
// to compare builds by on a busy machine; the items are records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "calc/calculation.h"
#include "estimate_file/estimate_document.h"
#include "records/results_csv.h"
#include "records/results_json.h"

namespace {

struct Row {
  std::string source;
  EstimateDocument document;
};

std::vector<Row> generatedRows() {
  constexpr int kRows = 4096;
  std::mt19937 random(15);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Row> rows(kRows);
  for (int i = 1; i <= kRows; ++i) {
    Row& row = rows[static_cast<std::size_t>(i - 1)];
    row.source = "/tmp/bench/estimates.csv:" + std::to_string(i + 1);
    resetEstimateDocument(row.document);
    Estimate& estimate = row.document.estimate;
    const double direct = std::floor(1000 * std::pow(10.0, unit(random) * 6.5));
    estimate.settings.projectName =
        i % 3 == 0 ? "工区 " + std::to_string(i) + ", 推進" : "工事" + std::to_string(i);
    estimate.settings.baseCategory = static_cast<float>(1 + i % 3);
    estimate.settings.transportCategory = static_cast<float>(1 + i / 3 % 3);
    estimate.settings.safetyCategory = static_cast<float>(1 + i % 2);
    estimate.settings.environmentCategory = static_cast<float>(1 + i / 7 % 3);
    estimate.inputs.directCost = direct;
    estimate.inputs.secondaryProductsCost = std::floor(direct * unit(random) / 2);
    estimate.inputs.builtUpTransport = std::floor(unit(random) * 100000);
    estimate.inputs.temporaryWorksCost = std::floor(direct * unit(random) / 10);
    estimate.inputs.servicesCost = std::floor(unit(random) * 50000);
    estimate.inputs.builtUpSafety = std::floor(unit(random) * 200000);
    calculateEstimate(estimate);
  }
  return rows;
}

void BM_ResultsCsvRecord(benchmark::State& state) {
  const std::vector<Row> rows = generatedRows();
  const auto encoding = static_cast<CsvEncoding>(state.range(0));
  std::string out;
  out.reserve(std::size_t{1} << 21);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
    out.clear();
    for (const Row& row : rows) appendResultsCsvRecord(out, row.source, row.document, encoding);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  state.SetLabel("records");
}
BENCHMARK(BM_ResultsCsvRecord)
    ->Arg(static_cast<int>(CsvEncoding::Utf8))
    ->Arg(static_cast<int>(CsvEncoding::Cp932));

void BM_ResultsJson(benchmark::State& state) {
  const std::vector<Row> rows = generatedRows();
  std::string out;
  out.reserve(std::size_t{1} << 22);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
    out.clear();
    for (const Row& row : rows) appendResultsJson(out, row.source, row.document);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
  state.SetLabel("records");
}
BENCHMARK(BM_ResultsJson);

}  // namespace
