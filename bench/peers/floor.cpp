// The floor: the small class called directly (nothing inlined), and the copy written by hand as a
// std::function handler of its change event.
#include <functional>
#include <string>

#include "bench/peers/peers.h"

namespace peers {
namespace {

struct TDirectInteger {
    TPlainWidget Widget;
    int I = 0;
    void Step() {
        // The value grows at each step, so no write repeats the one before.
        Widget.SetWidth(++I);
        Keep(Widget.GetWidth());
    }
};

struct TDirectString {
    TPlainWidget Widget;
    // Built once here, so Step does not pay for making a std::string from a character pointer.
    std::string Texts[2] = {peers::Texts[0], peers::Texts[1]};
    std::size_t I = 0;
    void Step() {
        // SetText returns early on an equal text; alternating the two makes each step a real
        // assignment.
        Widget.SetText(Texts[I ^= 1]);
        // GetText returns a reference, so the copy is made explicitly to be part of the measured
        // work.
        std::string Copy = Widget.GetText();
        Keep(Copy);
    }
};

struct TDirectInvoke {
    TPlainWidget Widget;
    int I = 0;
    void Step() { Keep(Widget.Sum4(++I, 2, 3, 4)); }
};

struct THandlerFiring {
    TPlainWidget Source, Target;
    std::string Texts[2] = {peers::Texts[0], peers::Texts[1]};
    std::size_t I = 0;
    THandlerFiring() {
        // The lambda holds this, so the object must stay where it was constructed. Target has no
        // OnChange of its own, and the chain ends with its SetText.
        Source.OnChange = [this] { Target.SetText(Source.GetText()); };
    }
    void Step() {
        Source.SetText(Texts[I ^= 1]);
        Keep(Target.GetText());
    }
    // A null result means success; Add passes any other text to SkipWithError after the timed
    // loop.
    const char* Check() const { return Target.GetText() == Source.GetText() ? nullptr : "not copied"; }
};

}  // namespace

void AddFloorRows() {
    Add<TDirectInteger>({.Name = "Floor/SetGetInteger", .Family = "integer", .Group = "integer", .Peer = "floor",
                         .Label = "direct SetWidth + GetWidth (not inlined)"});
    Add<TDirectString>({.Name = "Floor/SetGetString", .Family = "string", .Group = "string", .Peer = "floor",
                        .Label = "direct SetText + GetText copy (not inlined)"});
    Add<TDirectInvoke>({.Name = "Floor/Invoke4", .Family = "invoke", .Group = "invoke", .Peer = "floor",
                        .Label = "direct Sum4(i, 2, 3, 4) (not inlined)"});
    Add<THandlerFiring>({.Name = "Floor/Firing", .Family = "firing", .Group = "firing", .Peer = "floor",
                         .Label = "std::function handler: Target.SetText(Source.GetText())"});
}

}  // namespace peers
