// The side-by-side benchmark of the package and its peers: every operation is one small struct
// (set up in its constructor, one unit of work in Step), run both by Google Benchmark for its time
// and by the counting loop that callgrind measures for its instructions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace peers {

// The small class the floor and RTTR drive: plain C++, nothing inlined.
class TPlainWidget {
public:
    [[gnu::noinline]] int GetWidth() const { return FWidth; }
    [[gnu::noinline]] void SetWidth(int Value) { FWidth = Value; }
    [[gnu::noinline]] const std::string& GetText() const { return FText; }
    [[gnu::noinline]] void SetText(const std::string& Value) {
        if (Value == FText) return;
        FText = Value;
        if (OnChange) OnChange();
    }
    [[gnu::noinline]] int Sum4(int A, int B, int C, int D) { return A + B + C + D; }

    std::function<void()> OnChange;

private:
    int FWidth = 0;
    std::string FText;
};


// Keeps a value alive for the optimiser: the object is taken to be read and written in memory.
// Used instead of benchmark::DoNotOptimize, which GCC 12 has been seen to miscompile at -O2 (a
// pointer dropped, then a crash inside a Qt call).
template <class T>
inline void Keep(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

// One row of the comparison: what it is, then how it runs.
struct TRowInfo {
    std::string Name;    // the benchmark's name, unique
    std::string Family;  // rows of one family share a floor
    std::string Group;   // rows of one group are compared with its best peer
    std::string Peer;    // "floor", "direct", "Qt", "RTTR" or "package"
    std::string Label;   // what the row does, for the table
    double Scale = 1;    // the time and instructions are divided by this (per connection, ...)
    std::size_t CountIterations = 20000;  // N of the N and 2N runs that callgrind counts
    bool Slow = false;                    // milliseconds per step: few iterations
};

struct TRow : TRowInfo {
    std::function<void(benchmark::State&)> Bench;
    std::function<void(std::size_t)> Count;  // runs Step that many times, counted by callgrind
};

std::vector<TRow>& Rows();

// Ops with an Untimed part (freeing what Step made) get it outside the timing and the count.
template <class Op>
concept HasUntimed = requires(Op& op) { op.Untimed(); };
// Ops with a Check report a failure of the work instead of a figure.
template <class Op>
concept HasCheck = requires(Op& op) { { op.Check() } -> std::convertible_to<const char*>; };

// The loops callgrind counts: collection is switched on for these functions only.
template <class Op>
[[gnu::noinline]] void CountedSteps(Op& op, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) op.Step();
}
template <class Op>
[[gnu::noinline]] void CountedStep(Op& op) {
    op.Step();
}

template <class Op>
void Add(TRowInfo info) {
    TRow row;
    static_cast<TRowInfo&>(row) = std::move(info);
    row.Bench = [](benchmark::State& state) {
        Op op;
        for (auto _ : state) {
            op.Step();
            if constexpr (HasUntimed<Op>) {
                state.PauseTiming();
                op.Untimed();
                state.ResumeTiming();
            }
        }
        if constexpr (HasCheck<Op>)
            if (const char* failure = op.Check()) state.SkipWithError(failure);
    };
    row.Count = [](std::size_t n) {
        Op op;
        if constexpr (HasUntimed<Op>) {
            for (std::size_t i = 0; i < n; ++i) {
                CountedStep(op);
                op.Untimed();
            }
        } else {
            CountedSteps(op, n);
        }
    };
    Rows().push_back(std::move(row));
}

// The sides register their rows in this order, which is the order of the table.
void AddFloorRows();
void AddQtRows();
void AddRttrRows();
void AddPackageRows();

// The two short texts every firing alternates between, so that each one is a change.
inline const char* const Texts[2] = {"first value", "second value"};

}  // namespace peers
