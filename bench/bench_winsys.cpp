// The window system's hot paths beside the direct C++ call they stand for: a sent message, a
// posted and dispatched one, and one repaint of a form-sized window with a hundred children.
#include <benchmark/benchmark.h>

#include "platform/gdi.h"
#include "platform/winsys.h"

namespace {

struct TCounter {
    Int64 Count = 0;
    void Proc(HWND Wnd, TMessage& Message) {
        if (Message.Msg == WM_USER) {
            Count += Message.WParam;
            Message.Result = Count;
        } else {
            Message.Result = DefWindowProc(Wnd, Message);
        }
    }
};

// A fresh window system with one window of the counter's class.
struct TBenchWindow {
    TCounter Counter;
    HWND Wnd = 0;
    TBenchWindow() {
        ResetWindowSystem();
        TWndClass c;
        c.lpfnWndProc = TWindowProc::Bind<&TCounter::Proc>(&Counter);
        c.Background = RGB(240, 240, 240);
        c.lpszClassName = "Bench";
        RegisterClass(c);
        Wnd = CreateWindowEx(0, "Bench", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0);
        ProcessPendingMessages();
    }
    ~TBenchWindow() { ResetWindowSystem(); }
};

void BM_DirectCall(benchmark::State& state) {
    TCounter counter;
    TMessage m;
    m.Msg = WM_USER;
    m.WParam = 1;
    for (auto _ : state) {
        counter.Proc(0, m);
        benchmark::DoNotOptimize(m.Result);
    }
}
BENCHMARK(BM_DirectCall);

void BM_SendMessage(benchmark::State& state) {
    TBenchWindow w;
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w.Wnd, WM_USER, 1));
}
BENCHMARK(BM_SendMessage);

void BM_PostAndDispatch(benchmark::State& state) {
    TBenchWindow w;
    TMsg m;
    for (auto _ : state) {
        PostMessage(w.Wnd, WM_USER, 1);
        PeekMessage(m, 0, 0, 0, PM_REMOVE);
        benchmark::DoNotOptimize(DispatchMessage(m));
    }
}
BENCHMARK(BM_PostAndDispatch);

// Direct drawing of what the repaint draws: a background and a hundred child backgrounds.
void BM_DirectFill640x480With100Rects(benchmark::State& state) {
    TSurface* s = CreateSurface(640, 480);
    for (auto _ : state) {
        FillSurface(s, Rect(0, 0, 640, 480), RGB(240, 240, 240));
        for (int i = 0; i < 100; ++i) FillSurface(s, Bounds(8 + (i % 10) * 62, 8 + (i / 10) * 46, 56, 40), RGB(255, 255, 255));
        benchmark::ClobberMemory();
    }
    FreeSurface(s);
}
BENCHMARK(BM_DirectFill640x480With100Rects);

void BM_Repaint640x480With100Children(benchmark::State& state) {
    TBenchWindow w;
    TWndClass c;
    c.Background = RGB(255, 255, 255);
    c.lpszClassName = "BenchChild";
    RegisterClass(c);
    for (int i = 0; i < 100; ++i)
        CreateWindowEx(0, "BenchChild", "", WS_CHILD | WS_VISIBLE, 8 + (i % 10) * 62, 8 + (i / 10) * 46, 56, 40, w.Wnd);
    UpdateAllWindows();
    for (auto _ : state) {
        RedrawWindow(w.Wnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Repaint640x480With100Children);

}  // namespace
