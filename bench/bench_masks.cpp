// Matching a file name against a mask of three wildcards: the library's MatchesMask (which
// compiles the mask at each call, as callers of the function do) and a matcher compiled once,
// beside the C library's fnmatch on the same names, case folded as the mask is.
#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <array>

#include "platform/masks.h"

namespace {

constexpr const char* Mask = "*report*20??.txt";
const std::array<String, 4> Names = {"annual-report-2024.txt", "Quarterly_REPORT_2019.TXT",
                                     "report-2024.txt.bak", "a-rather-long-name-that-is-no-report-at-all.doc"};

void BM_MatchesMask(benchmark::State& state) {
    for (auto _ : state)
        for (const String& name : Names) benchmark::DoNotOptimize(MatchesMask(name, Mask));
}
BENCHMARK(BM_MatchesMask);

void BM_MaskMatchesCompiledOnce(benchmark::State& state) {
    const TMask mask(Mask);
    for (auto _ : state)
        for (const String& name : Names) benchmark::DoNotOptimize(mask.Matches(name));
}
BENCHMARK(BM_MaskMatchesCompiledOnce);

void BM_Baseline_fnmatch(benchmark::State& state) {
    for (auto _ : state)
        for (const String& name : Names) benchmark::DoNotOptimize(fnmatch(Mask, name.c_str(), FNM_CASEFOLD) == 0);
}
BENCHMARK(BM_Baseline_fnmatch);

}  // namespace
