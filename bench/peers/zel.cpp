// The package: the same small class behind its adapter, read, written and called with found
// descriptions and by name, one firing of each connection kind doing the copy, and the lookups
// and the form loading whose cost must not grow with the number of objects.
#include <memory>
#include <string>
#include <vector>

#include "adapters/zelclasses.h"
#include "bench/peers/peers.h"
#include "connections/zelconlist.h"
#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "connections/zelp2p.h"
#include "package/zelpackage.h"
#include "platform/classreg.h"
#include "platform/streams.h"

namespace peers {
namespace {

class TPeerWidget : public TComponent {
    ZEL_CLASS(TPeerWidget, TComponent)
public:
    explicit TPeerWidget(TComponent* AOwner) : TComponent(AOwner) {}
    [[gnu::noinline]] Integer GetWidth() const { return FWidth; }
    [[gnu::noinline]] void SetWidth(Integer Value) { FWidth = Value; }
    [[gnu::noinline]] const String& GetText() const { return FText; }
    [[gnu::noinline]] void SetText(const String& Value) {
        if (Value == FText) return;
        FText = Value;
        if (FOnChange.Assigned()) FOnChange(this);
    }
    [[gnu::noinline]] Integer Sum4(Integer A, Integer B, Integer C, Integer D) { return A + B + C + D; }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    static void Publish(TClassBuilder<TPeerWidget>& C) {
        C.Property<&TPeerWidget::GetWidth, &TPeerWidget::SetWidth>("Width");
        C.Property<&TPeerWidget::GetText, &TPeerWidget::SetText>("Text");
    }

private:
    Integer FWidth = 0;
    String FText;
    TNotifyEvent FOnChange;
};

class TPeerWidgetClassInfo : public TzelAdapter<TPeerWidgetClassInfo, TPeerWidget, TComponentClassInfo> {
    ZEL_CLASS(TPeerWidgetClassInfo, TComponentClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Width rw · Text rw",
                                             .Methods = "Sum4(A,B,C,D)→ · SetText(Value)",
                                             .Events = "OnChange(Sender)"};
    static void Members(TzelMembers<TPeerWidgetClassInfo, TPeerWidget>& m) {
        m.Property<&TPeerWidget::GetWidth, &TPeerWidget::SetWidth>("Width");
        m.Property<&TPeerWidget::GetText, &TPeerWidget::SetText>("Text");
        m.Method<&TPeerWidget::Sum4>("Sum4");
        m.Method<&TPeerWidget::SetText>("SetText");
        m.Event<&TPeerWidget::GetOnChange, &TPeerWidget::SetOnChange>("OnChange");
    }
};

// A form that writes the components it owns, except those a list writes as its children.
class TPeerForm : public TComponent {
    ZEL_CLASS(TPeerForm, TComponent)
public:
    explicit TPeerForm(TComponent* AOwner) : TComponent(AOwner) {}

protected:
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (TComponent* c = GetComponents(i); !c->HasParent()) Proc(c);
    }
};

const String Values[2] = {Texts[0], Texts[1]};

// ---------------------------------------------------------------------------------------------
// One widget and its adapter.

struct TAdapted {
    std::unique_ptr<TPeerWidget> Widget = std::make_unique<TPeerWidget>(nullptr);
    TzelClassInfo* Adapter = TzelClassRegistry::GetClassInfo(Widget.get());
    TzelPropertyInfo* Width = Adapter->FindProperty("Width");
    TzelPropertyInfo* Text = Adapter->FindProperty("Text");
    TzelMethodInfo* Sum4 = Adapter->FindMethod("Sum4");
};

struct TFoundInteger : TAdapted {
    Integer I = 0;
    void Step() {
        Adapter->SetProperty(Width, Variant(++I));
        Keep(Adapter->GetProperty(Width).AsInteger());
    }
    const char* Check() const { return Widget->GetWidth() == I ? nullptr : "not written"; }
};

struct TByNameInteger : TAdapted {
    Integer I = 0;
    void Step() {
        Adapter->SetProperty(Adapter->FindProperty("Width"), Variant(++I));
        Keep(Adapter->GetProperty(Adapter->FindProperty("Width")).AsInteger());
    }
    const char* Check() const { return Widget->GetWidth() == I ? nullptr : "not written"; }
};

struct TFindProperty : TAdapted {
    void Step() { Keep(Adapter->FindProperty("Width")); }
};

struct TFoundString : TAdapted {
    Variant Texts[2] = {Variant(Values[0]), Variant(Values[1])};
    std::size_t I = 0;
    void Step() {
        Adapter->SetProperty(Text, Texts[I ^= 1]);
        String copy = Adapter->GetProperty(Text).AsString();
        Keep(copy);
    }
};

struct TFoundInvoke : TAdapted {
    Integer I = 0;
    Integer Result = 0;
    void Step() {
        Sum4->GetArgs(0)->SetValue(Variant(++I));
        Sum4->GetArgs(1)->SetValue(Variant(Integer(2)));
        Sum4->GetArgs(2)->SetValue(Variant(Integer(3)));
        Sum4->GetArgs(3)->SetValue(Variant(Integer(4)));
        Adapter->InvokeMethod(Sum4);
        Result = Sum4->GetResult().AsInteger();
        Keep(Result);
    }
    const char* Check() const { return Result == I + 9 ? nullptr : "not called"; }
};

struct TByNameInvoke : TAdapted {
    Integer I = 0;
    Integer Result = 0;
    void Step() {
        TzelMethodInfo* method = Adapter->FindMethod("Sum4");
        method->GetArgs(0)->SetValue(Variant(++I));
        method->GetArgs(1)->SetValue(Variant(Integer(2)));
        method->GetArgs(2)->SetValue(Variant(Integer(3)));
        method->GetArgs(3)->SetValue(Variant(Integer(4)));
        Adapter->InvokeMethod(method);
        Result = method->GetResult().AsInteger();
        Keep(Result);
    }
    const char* Check() const { return Result == I + 9 ? nullptr : "not called"; }
};

// ---------------------------------------------------------------------------------------------
// Firings: Source.OnChange -> Target.Text := Source.Text, through each connection kind.

struct TFiringForm {
    std::unique_ptr<TPeerForm> Form = std::make_unique<TPeerForm>(nullptr);
    TPeerWidget* Source = new TPeerWidget(Form.get());
    TPeerWidget* Target = new TPeerWidget(Form.get());
    TzelConnectionList* List = new TzelConnectionList(Form.get());
    std::size_t I = 0;
    bool Connected = false;
    void Step() {
        Source->SetText(Values[I ^= 1]);
        Keep(*Target);
    }
    const char* Check() const {
        if (!Connected) return "not connected";
        return Target->GetText() == Source->GetText() ? nullptr : "not copied";
    }
};

struct TP2PFiring : TFiringForm {
    TP2PFiring() {
        auto* c = new TzelP2PConnection(Form.get());
        c->SetConnectionList(List);
        c->SetSource(Source);
        c->SetTarget(Target);
        c->SetSourceProperty("Text");
        c->SetTargetProperty("Text");
        c->SetSourceEvent("OnChange");
        Connected = c->Connect();
    }
};

struct TE2PFiring : TFiringForm {
    TE2PFiring() {
        auto* c = new TzelE2PConnection(Form.get());
        c->SetConnectionList(List);
        c->SetSource(Source);
        c->SetTarget(Target);
        c->SetSourceEvent("OnChange");
        c->SetTargetProperty("Text");
        c->SetValueOptions(voComponentProperty);
        c->SetValueComponent(Source);
        c->SetValueComponentProperty("Text");
        Connected = c->Connect();
    }
};

struct TE2MFiring : TFiringForm {
    TE2MFiring() {
        auto* c = new TzelE2MConnection(Form.get());
        c->SetConnectionList(List);
        c->SetSource(Source);
        c->SetTarget(Target);
        c->SetSourceEvent("OnChange");
        c->SetTargetMethod("SetText");
        TzelParameterConnections* bindings = c->GetTargetMethodParameters();
        if (bindings->GetCount() != 1) return;
        bindings->GetItem(0)->SetOptions(voComponentProperty);
        bindings->GetItem(0)->SetComponent(Source);
        bindings->GetItem(0)->SetComponentProperty("Text");
        Connected = c->Connect();
    }
};

// ---------------------------------------------------------------------------------------------
// Lookups that must not depend on how many objects are adapted and classes registered: each
// cycles over the same 16 objects or names; the large variants first adapt 10,000 more objects
// and register 2,000 more classes.

constexpr std::size_t Cycle = 16;

void RegisterMoreClasses() {
    static const bool done = [] {
        for (int i = 0; i < 2000; ++i)
            TzelClassRegistry::RegisterClass("TPeerRegisteredClass" + std::to_string(i), TPeerWidgetClassInfo::StaticClass());
        return true;
    }();
    (void)done;
}

template <std::size_t Adapted, bool MoreClasses>
struct TGetClassInfo {
    std::unique_ptr<TPeerForm> Form = std::make_unique<TPeerForm>(nullptr);
    std::vector<TPeerWidget*> Widgets;
    std::size_t I = 0;
    TGetClassInfo() {
        if (MoreClasses) RegisterMoreClasses();
        for (std::size_t i = 0; i < Adapted; ++i) {
            Widgets.push_back(new TPeerWidget(Form.get()));
            TzelClassRegistry::GetClassInfo(Widgets.back());
        }
    }
    void Step() {
        Keep(TzelClassRegistry::GetClassInfo(Widgets[I]));
        I = (I + 1) % Cycle;
    }
};

template <bool MoreClasses>
struct TFindClassInfo {
    const char* Names[Cycle] = {"TObject",     "TPersistent", "TComponent",   "TStrings",    "TStringList", "TList",
                                "TCollection", "TStream",     "TMemoryStream", "TFileStream", "TThread",     "TBits",
                                "TPeerWidget", "tcomponent",  "TSTRINGLIST",  "TInterfacedObject"};
    std::size_t I = 0;
    TFindClassInfo() {
        if (MoreClasses) RegisterMoreClasses();
    }
    void Step() {
        Keep(TzelClassRegistry::FindClassInfo(Names[I]));
        I = (I + 1) % Cycle;
    }
    const char* Check() const {
        for (const char* name : Names)
            if (!TzelClassRegistry::FindClassInfo(name)) return "a class is not registered";
        return nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// Loading a stored form of N source and N target widgets and a list of N connections; the list's
// Loaded connects them all, each copying once. Freeing the form is not timed.

TMemoryStream* StoredForm(Integer N) {
    TPeerForm form(nullptr);
    form.SetName("PeerForm");
    auto* list = new TzelConnectionList(&form);
    list->SetName("ConnectionList1");
    for (Integer i = 0; i < N; ++i) {
        auto* source = new TPeerWidget(&form);
        source->SetName("Source" + IntToStr(i));
        source->SetText("text " + IntToStr(i));
        auto* target = new TPeerWidget(&form);
        target->SetName("Target" + IntToStr(i));
        auto* c = new TzelP2PConnection(&form);
        c->SetName("Connection" + IntToStr(i));
        c->SetConnectionList(list);
        c->SetSource(source);
        c->SetTarget(target);
        c->SetSourceProperty("Text");
        c->SetTargetProperty("Text");
        c->SetSourceEvent("OnChange");
    }
    auto* stream = new TMemoryStream;
    stream->WriteComponent(&form);
    return stream;
}

template <Integer N>
struct TLoadForm {
    std::unique_ptr<TMemoryStream> Stored{StoredForm(N)};
    TMemoryStream In;
    TComponent* Loaded = nullptr;
    const char* Failure = nullptr;
    TLoadForm() { In.WriteBuffer(Stored->GetMemory(), Stored->GetSize()); }
    void Step() {
        In.SetPosition(0);
        Loaded = In.ReadComponent(nullptr);
    }
    void Untimed() {
        auto* last = static_cast<TPeerWidget*>(Loaded->FindComponent("Target" + IntToStr(N - 1)));
        if (!last || last->GetText() != "text " + IntToStr(N - 1)) Failure = "not connected";
        Loaded->Free();
        Loaded = nullptr;
    }
    const char* Check() const { return Failure; }
};

template <Integer N>
void AddLoad(const char* name) {
    Add<TLoadForm<N>>({.Name = name, .Family = "load", .Group = "load", .Peer = "package",
                       .Label = "load and connect a form of " + std::to_string(N) + " connections, per connection",
                       .Scale = static_cast<double>(N), .CountIterations = N >= 10000 ? 1u : N >= 1000 ? 2u : 20u,
                       .Slow = true});
}

}  // namespace

void AddPackageRows() {
    LoadZELPackage();
    TzelClassRegistry::RegisterClass("TPeerWidget", TPeerWidgetClassInfo::StaticClass());
    RegisterClasses({TPeerForm::StaticClass(), TPeerWidget::StaticClass()});

    Add<TByNameInteger>({.Name = "Package/SetGetInteger/ByName", .Family = "integer", .Group = "integer/by-name",
                         .Peer = "package", .Label = "FindProperty + SetProperty, FindProperty + GetProperty"});
    Add<TFoundInteger>({.Name = "Package/SetGetInteger/Found", .Family = "integer", .Group = "integer",
                        .Peer = "package", .Label = "SetProperty + GetProperty, found description"});
    Add<TFindProperty>({.Name = "Package/FindProperty", .Family = "integer", .Group = "lookup", .Peer = "package",
                        .Label = "FindProperty by name"});
    Add<TFoundString>({.Name = "Package/SetGetString/Found", .Family = "string", .Group = "string", .Peer = "package",
                       .Label = "SetProperty + GetProperty, found description (String)"});
    Add<TByNameInvoke>({.Name = "Package/Invoke4/ByName", .Family = "invoke", .Group = "invoke/by-name",
                        .Peer = "package", .Label = "FindMethod + 4 arguments + InvokeMethod + Result"});
    Add<TFoundInvoke>({.Name = "Package/Invoke4/Found", .Family = "invoke", .Group = "invoke", .Peer = "package",
                       .Label = "4 arguments + InvokeMethod + Result, found description"});
    Add<TP2PFiring>({.Name = "Package/Firing/P2P", .Family = "firing", .Group = "firing", .Peer = "package",
                     .Label = "property-to-property connection"});
    Add<TE2PFiring>({.Name = "Package/Firing/E2P", .Family = "firing", .Group = "firing/other", .Peer = "package",
                     .Label = "event-to-property connection, value from Source.Text"});
    Add<TE2MFiring>({.Name = "Package/Firing/E2M", .Family = "firing", .Group = "firing/other", .Peer = "package",
                     .Label = "event-to-method connection, Target.SetText(Source.Text)"});
    Add<TGetClassInfo<100, false>>({.Name = "Package/GetClassInfo/Small", .Family = "registry",
                                    .Group = "GetClassInfo", .Peer = "package",
                                    .Label = "GetClassInfo, known object, 100 adapted"});
    Add<TFindClassInfo<false>>({.Name = "Package/FindClassInfo/Small", .Family = "registry", .Group = "FindClassInfo",
                                .Peer = "package", .Label = "FindClassInfo by name, the package's classes"});
    Add<TGetClassInfo<10000, true>>({.Name = "Package/GetClassInfo/Large", .Family = "registry",
                                     .Group = "GetClassInfo", .Peer = "package",
                                     .Label = "GetClassInfo, known object, 10,000 adapted, 2,000 more classes"});
    Add<TFindClassInfo<true>>({.Name = "Package/FindClassInfo/Large", .Family = "registry", .Group = "FindClassInfo",
                               .Peer = "package", .Label = "FindClassInfo by name, 2,000 more classes"});
    AddLoad<100>("Package/LoadForm/100");
    AddLoad<1000>("Package/LoadForm/1000");
    AddLoad<10000>("Package/LoadForm/10000");
}

}  // namespace peers
