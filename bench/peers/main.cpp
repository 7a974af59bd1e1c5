// zel_bench_peers: without arguments (or with Google Benchmark's) it times every row; with
//   --list           it prints the rows, one per line: name, family, group, peer, scale, N, slow, label
//   --count NAME N   it runs row NAME's step N times, in the loop that callgrind counts
// bench/compare runs both and prints the table.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/peers/peers.h"
#include "bench/peers/widgets.h"

namespace peers {

std::vector<TRow>& Rows() {
    static std::vector<TRow> rows;
    return rows;
}

}  // namespace peers

namespace {

double Min(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

int List() {
    for (const peers::TRow& row : peers::Rows())
        std::printf("%s\t%s\t%s\t%s\t%g\t%zu\t%d\t%s\n", row.Name.c_str(), row.Family.c_str(), row.Group.c_str(),
                    row.Peer.c_str(), row.Scale, row.CountIterations, row.Slow ? 1 : 0, row.Label.c_str());
    return 0;
}

int Count(const char* name, const char* iterations) {
    const std::size_t n = std::strtoull(iterations, nullptr, 10);
    for (const peers::TRow& row : peers::Rows())
        if (row.Name == name) {
            row.Count(n);
            return 0;
        }
    std::fprintf(stderr, "no row named %s\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    peers::AddFloorRows();
    peers::AddQtRows();
    peers::AddRttrRows();
    peers::AddPackageRows();
    peers::AddQtWidgetsRows();
    peers::AddPackageWidgetsRows();
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) return List();
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) return Count(argv[2], argv[3]);

    for (const peers::TRow& row : peers::Rows()) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(row.Name.c_str(), row.Bench);
        b->ComputeStatistics("min", Min);
        if (row.Slow) b->Unit(benchmark::kMillisecond)->MinTime(0.01);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
