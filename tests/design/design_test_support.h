// A small designed form for the design-time tests: probe components with an adapter of their own
// (properties of every access and visibility, an indexed one, events with parameters), a form
// that publishes the probes' handlers, and a fixture holding the form in a designer.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "test_support.h"

#include "adapters/zelsystem.h"
#include "core/zeladapter.h"
#include "package/zelpackage.h"
#include "platform/classreg.h"
#include "platform/designer.h"
#include "platform/forms.h"

namespace design_test {

// Describes one probe class twice, so that tests can tell the two descriptions apart. Publish
// lists the properties that the inspector shows, while TProbeClassInfo describes the members that
// connections find by name through the class registry. Cells and OnPress are in the adapter alone;
// Caption, Mode and Link are published alone; Zeta, Beta and OnChange are in both. The fixture
// loads the package, registers the adapter and the classes, then hands a named root form to the
// designer. Make adds components owned by that form, so the fixture's SetUp has to run before it.
ZEL_ENUM(TProbeMode, Byte, pmOff, pmOn, pmAuto)
using TProbeModes = TSet<TProbeMode, Byte>;

using TPressEvent = TClosure<void(TObject* Sender, Integer Key, Integer Alt)>;

// Writing Zeta fires OnChange when it changes; Apply keeps the last value it was given.
class TProbe : public TComponent {
    ZEL_CLASS(TProbe, TComponent)
public:
    explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}

    Integer GetZeta() const noexcept { return FZeta; }
    // The field is stored before the event fires, so a handler that reads Zeta sees the new value.
    // Writing the same value returns early: from 0, SetZeta(3) twice fires once. The test of
    // FOnChange lets a probe without a handler be written.
    void SetZeta(Integer Value) {
        if (Value == FZeta) return;
        FZeta = Value;
        if (FOnChange) FOnChange(this);
    }
    Integer GetBeta() const noexcept { return FBeta; }
    // Beta changes silently, unlike Zeta, so writing it wakes no listener.
    void SetBeta(Integer Value) noexcept { FBeta = Value; }
    // A cell that was never written reads as the empty string. The lookup uses find, which adds no
    // entry, so reading stays const and does not grow the map.
    String GetCells(Integer X, Integer Y) const {
        const auto it = FCells.find({X, Y});
        return it == FCells.end() ? String() : it->second;
    }
    void SetCells(Integer X, Integer Y, const String& Value) { FCells[{X, Y}] = Value; }
    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    TProbeMode GetMode() const noexcept { return FMode; }
    void SetMode(TProbeMode Value) noexcept { FMode = Value; }
    TProbeModes GetModes() const noexcept { return FModes; }
    void SetModes(TProbeModes Value) noexcept { FModes = Value; }
    double GetRatio() const noexcept { return FRatio; }
    void SetRatio(double Value) noexcept { FRatio = Value; }
    TComponent* GetLink() const noexcept { return FLink; }
    void SetLink(TComponent* Value) noexcept { FLink = Value; }
    void Reset() { FBeta = 0; }
    void Apply(Integer Value) { FApplied = Value; }
    Integer GetApplied() const noexcept { return FApplied; }

    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    TPressEvent GetOnPress() const noexcept { return FOnPress; }
    void SetOnPress(TPressEvent Value) noexcept { FOnPress = Value; }
    TNotifyEvent GetOnInternal() const noexcept { return FOnInternal; }
    void SetOnInternal(TNotifyEvent Value) noexcept { FOnInternal = Value; }

    // The order here is the order the inspector shows, after the inherited Name and Tag. Cells,
    // OnPress and OnInternal are not published, so the inspector does not list them.
    static void Publish(TClassBuilder<TProbe>& C) {
        C.Property<&TProbe::GetZeta, &TProbe::SetZeta>("Zeta").Default(0);
        C.Property<&TProbe::GetBeta, &TProbe::SetBeta>("Beta").Default(0);
        C.Property<&TProbe::GetCaption, &TProbe::SetCaption>("Caption");
        C.Property<&TProbe::GetMode, &TProbe::SetMode>("Mode").Default(pmOff);
        C.Property<&TProbe::GetModes, &TProbe::SetModes>("Modes");
        C.Property<&TProbe::GetRatio, &TProbe::SetRatio>("Ratio");
        C.Property<&TProbe::GetLink, &TProbe::SetLink>("Link");
        C.Property<&TProbe::GetOnChange, &TProbe::SetOnChange>("OnChange");
    }

private:
    Integer FZeta = 0;
    Integer FBeta = 0;
    Integer FApplied = 0;
    std::map<std::pair<Integer, Integer>, String> FCells;
    String FCaption;
    TProbeMode FMode = pmOff;
    TProbeModes FModes;
    double FRatio = 0;
    // A plain reference to another component; the probe neither owns nor frees it.
    TComponent* FLink = nullptr;
    TNotifyEvent FOnChange;
    TPressEvent FOnPress;
    TNotifyEvent FOnInternal;
};

// A probe with more to edit.
class TProbeChild : public TProbe {
    ZEL_CLASS(TProbeChild, TProbe)
public:
    explicit TProbeChild(TComponent* AOwner) : TProbe(AOwner) {}
    const String& GetNote() const noexcept { return FNote; }
    void SetNote(const String& Value) { FNote = Value; }
    char GetHotKey() const noexcept { return FHotKey; }
    void SetHotKey(char Value) noexcept { FHotKey = Value; }
    // Typed TProbe* where Link is TComponent*, so that editor registrations for a base and a
    // nearer object type can be told apart.
    TProbe* GetBuddy() const noexcept { return FBuddy; }
    void SetBuddy(TProbe* Value) noexcept { FBuddy = Value; }

    // Adds to what TProbe publishes; the inherited properties are still found through this class.
    static void Publish(TClassBuilder<TProbeChild>& C) {
        C.Property<&TProbeChild::GetNote, &TProbeChild::SetNote>("Note");
        C.Property<&TProbeChild::GetBuddy, &TProbeChild::SetBuddy>("Buddy");
        C.Property<&TProbeChild::GetHotKey, &TProbeChild::SetHotKey>("HotKey");
    }

private:
    String FNote;
    TProbe* FBuddy = nullptr;
    char FHotKey = 0;
};

// Alpha, Sink and Hidden are described only: they are there to be listed or left out.
class TProbeClassInfo : public TzelAdapter<TProbeClassInfo, TProbe, TObjectClassInfo> {
    ZEL_CLASS(TProbeClassInfo, TObjectClassInfo)
public:
    // The names in these strings are what the lists and messages use: Cells[X,Y] is shown as [X,
    // Y], and OnPress offers Sender, Key and Alt in that order. The access letters decide which
    // list a property enters: Alpha can be a source, Sink a target. Members marked prot are left
    // out of the lists.
    static constexpr TzelCompact Descriptors{
        .Properties = "Zeta rw · Alpha r · Sink w · Hidden rw/prot · Cells[X,Y] rw · Beta rw",
        .Methods = "Reset() · Apply(Value)",
        .Events = "OnChange(Sender) · OnPress(Sender,Key,Alt) · OnInternal(Sender)/prot",
    };
    // Binds described names to the probe's accessors, so a name here must match its descriptor.
    static void Members(TzelMembers<TProbeClassInfo, TProbe>& m) {
        m.Property<&TProbe::GetZeta, &TProbe::SetZeta>("Zeta");
        m.Property<&TProbe::GetCells, &TProbe::SetCells>("Cells");
        m.Property<&TProbe::GetBeta, &TProbe::SetBeta>("Beta");
        m.Method<&TProbe::Reset>("Reset");
        m.Method<&TProbe::Apply>("Apply");
        m.Event<&TProbe::GetOnChange, &TProbe::SetOnChange>("OnChange");
        m.Event<&TProbe::GetOnPress, &TProbe::SetOnPress>("OnPress");
        m.Event<&TProbe::GetOnInternal, &TProbe::SetOnInternal>("OnInternal");
    }
};

// The designed form; ProbeChange counts the calls of the event handler the inspector assigns.
class TDesignForm : public TForm {
    ZEL_CLASS(TDesignForm, TForm)
public:
    explicit TDesignForm(TComponent* AOwner) : TForm(AOwner) {}
    // Has the signature of TNotifyEvent, so it can be assigned to OnChange.
    void ProbeChange(TObject* /*Sender*/) { ++Changes; }
    // Published like ProbeChange but with three parameters, which makes it the method that must
    // not be offered or accepted for OnChange.
    void ProbePress(TObject* /*Sender*/, Integer /*Key*/, Integer /*Alt*/) {}
    int Changes = 0;

    static void Publish(TClassBuilder<TDesignForm>& C) {
        C.Method<&TDesignForm::ProbeChange>("ProbeChange");
        C.Method<&TDesignForm::ProbePress>("ProbePress");
    }
};

// A loaded package with the probe adapter, and Form1 held by a designer.
class DesignTest : public ::testing::Test {
protected:
    // The package comes first because the adapter is then registered with its class registry. The
    // component classes are registered as well, so that a form saved as text can be built again
    // from the class names in it.
    void SetUp() override {
        LoadZELPackage();
        TzelClassRegistry::RegisterClass("TProbe", TProbeClassInfo::StaticClass());
        RegisterClasses({TDesignForm::StaticClass(), TProbe::StaticClass(), TProbeChild::StaticClass()});
        auto* root = new TDesignForm(nullptr);
        root->SetName("Form1");
        Designer = new TFormDesigner(root);
    }
    // The designer goes first, while the package is still loaded. Clearing the registrations keeps
    // one test's property editors, component editors and palette pages from deciding the outcome
    // of the next.
    void TearDown() override {
        FreeAndNil(Designer);
        ClearDesignRegistrations();
        UnloadZELPackage();
    }

    TDesignForm* Form() const { return static_cast<TDesignForm*>(Designer->GetRoot()); }
    template <class T>
    T* Make(const char* Name) {
        // The form owns the new component. It is made directly and not through the designer's
        // CreateComponent, so the design still counts as unmodified afterwards.
        auto* c = new T(Form());
        c->SetName(Name);
        return c;
    }

    TFormDesigner* Designer = nullptr;
};

}  // namespace design_test
