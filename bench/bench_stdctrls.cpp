// Typing into an edit as a person does (through the input API, one key message after another),
// with an event-to-property connection on the edit's OnChange that copies its Text into a label's
// Caption at every keystroke, beside the same edit without the connection: what the connection
// adds to each keystroke.
#include <benchmark/benchmark.h>

#include "adapters/zelstdctrls.h"
#include "connections/zele2p.h"
#include "package/zelpackage.h"
#include "platform/input.h"

namespace {

constexpr Integer CharCount = 1000;

String TypedText() {
    String text;
    for (Integer i = 0; i < CharCount; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

void TypeIntoAnEdit(benchmark::State& state, bool Connected) {
    LoadZELPackage();
    ResetWindowSystem();
    TWndClass cls;
    if (!GetClassInfo("ZelBenchStdCtrlsHost", cls)) {
        cls.lpszClassName = "ZelBenchStdCtrlsHost";
        RegisterClass(cls);
    }
    const HWND window = CreateWindowEx(0, "ZelBenchStdCtrlsHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
    auto* form = new TComponent(nullptr);
    auto* site = new TWinControl(form);
    site->SetParentWindow(window);
    site->SetBounds(0, 0, 400, 300);
    auto* edit = new TEdit(form);
    edit->SetParent(site);
    edit->SetBounds(10, 10, 300, 24);
    auto* label = new TLabel(form);
    label->SetParent(site);
    label->SetBounds(10, 50, 300, 24);
    if (Connected) {
        auto* c = new TzelE2PConnection(form);
        c->SetSource(edit);
        c->SetSourceEvent("OnChange");
        c->SetTarget(label);
        c->SetTargetProperty("Caption");
        c->SetValueOptions(voComponentProperty);
        c->SetValueComponent(edit);
        c->SetValueComponentProperty("Text");
        if (!c->Connect()) state.SkipWithError("not connected");
    }
    InputFocus(edit->GetHandle());
    ProcessPendingMessages();
    const String text = TypedText();
    for (auto _ : state) {
        state.PauseTiming();
        edit->Clear();
        state.ResumeTiming();
        InputTypeText(text);
        ProcessPendingMessages();
    }
    if (edit->GetText() != text) state.SkipWithError("not typed");
    if (Connected != (label->GetCaption() == text))
        state.SkipWithError("the label does not show what the connection copies");
    state.SetItemsProcessed(state.iterations() * CharCount);
    form->Free();
    DestroyWindow(window);
    ResetWindowSystem();
}

void BM_TypeThousandCharactersIntoAnEditWithAnE2PConnection(benchmark::State& state) {
    TypeIntoAnEdit(state, true);
}
BENCHMARK(BM_TypeThousandCharactersIntoAnEditWithAnE2PConnection);

void BM_TypeThousandCharactersIntoAnEdit_Baseline_NoConnection(benchmark::State& state) {
    TypeIntoAnEdit(state, false);
}
BENCHMARK(BM_TypeThousandCharactersIntoAnEdit_Baseline_NoConnection);

}  // namespace
