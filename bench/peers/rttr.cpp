// RTTR: properties and methods by name and through cached rttr::property / rttr::method, and a
// std::function change handler that copies the text through cached properties (RTTR has no
// events of its own).
#include <rttr/registration>
#include <rttr/type>

#include <functional>
#include <string>

#include "bench/peers/peers.h"

namespace peers {
namespace {

const rttr::type& WidgetType() {
    static const rttr::type type = [] {
        rttr::registration::class_<TPlainWidget>("TPlainWidget")
            .property("Width", &TPlainWidget::GetWidth, &TPlainWidget::SetWidth)
            .property("Text", &TPlainWidget::GetText, &TPlainWidget::SetText)
            .method("Sum4", &TPlainWidget::Sum4);
        return rttr::type::get<TPlainWidget>();
    }();
    return type;
}

struct TByNameInteger {
    TPlainWidget Widget;
    int I = 0;
    void Step() {
        WidgetType().get_property("Width").set_value(Widget, ++I);
        Keep(WidgetType().get_property("Width").get_value(Widget).get_value<int>());
    }
    const char* Check() const { return Widget.GetWidth() == I ? nullptr : "not written"; }
};

struct TCachedInteger {
    TPlainWidget Widget;
    rttr::property Width = WidgetType().get_property("Width");
    int I = 0;
    void Step() {
        Width.set_value(Widget, ++I);
        Keep(Width.get_value(Widget).get_value<int>());
    }
    const char* Check() const { return Widget.GetWidth() == I ? nullptr : "not written"; }
};

struct TCachedString {
    TPlainWidget Widget;
    rttr::property Text = WidgetType().get_property("Text");
    rttr::variant Texts[2] = {std::string(peers::Texts[0]), std::string(peers::Texts[1])};
    std::size_t I = 0;
    void Step() {
        Text.set_value(Widget, Texts[I ^= 1]);
        std::string copy = Text.get_value(Widget).get_value<std::string>();
        Keep(copy);
    }
};

struct TByNameInvoke {
    TPlainWidget Widget;
    int I = 0;
    int Result = 0;
    void Step() {
        Result = WidgetType().get_method("Sum4").invoke(Widget, ++I, 2, 3, 4).get_value<int>();
        Keep(Result);
    }
    const char* Check() const { return Result == I + 9 ? nullptr : "not called"; }
};

struct TCachedInvoke {
    TPlainWidget Widget;
    rttr::method Sum4 = WidgetType().get_method("Sum4");
    int I = 0;
    int Result = 0;
    void Step() {
        Result = Sum4.invoke(Widget, ++I, 2, 3, 4).get_value<int>();
        Keep(Result);
    }
    const char* Check() const { return Result == I + 9 ? nullptr : "not called"; }
};

struct THandlerFiring {
    TPlainWidget Source, Target;
    rttr::property Text = WidgetType().get_property("Text");
    std::string Texts[2] = {peers::Texts[0], peers::Texts[1]};
    std::size_t I = 0;
    THandlerFiring() {
        Source.OnChange = [this] { Text.set_value(Target, Text.get_value(Source)); };
    }
    void Step() {
        Source.SetText(Texts[I ^= 1]);
        Keep(Target);
    }
    const char* Check() const { return Target.GetText() == Source.GetText() ? nullptr : "not copied"; }
};

}  // namespace

void AddRttrRows() {
    WidgetType();
    Add<TByNameInteger>({.Name = "RTTR/SetGetInteger/ByName", .Family = "integer", .Group = "integer/by-name",
                         .Peer = "RTTR", .Label = "get_property(name).set_value + get_value"});
    Add<TCachedInteger>({.Name = "RTTR/SetGetInteger/Cached", .Family = "integer", .Group = "integer",
                         .Peer = "RTTR", .Label = "cached property set_value + get_value"});
    Add<TCachedString>({.Name = "RTTR/SetGetString/Cached", .Family = "string", .Group = "string", .Peer = "RTTR",
                        .Label = "cached property set_value + get_value (std::string)"});
    Add<TByNameInvoke>({.Name = "RTTR/Invoke4/ByName", .Family = "invoke", .Group = "invoke/by-name", .Peer = "RTTR",
                        .Label = "get_method(name).invoke"});
    Add<TCachedInvoke>({.Name = "RTTR/Invoke4/Cached", .Family = "invoke", .Group = "invoke", .Peer = "RTTR",
                        .Label = "cached method::invoke"});
    Add<THandlerFiring>({.Name = "RTTR/Firing", .Family = "firing", .Group = "firing", .Peer = "RTTR",
                         .Label = "std::function copying through cached properties"});
}

}  // namespace peers
