// Small components with their own adapters, a form to hold them, and the fixture of the
// connection tests.
#pragma once

#include <gtest/gtest.h>

#include "test_support.h"

#include <array>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "adapters/zelsystem.h"
#include "connections/zelconlist.h"
#include "connections/zelp2p.h"
#include "package/zelpackage.h"
#include "platform/component.h"

namespace conn_test {

// An edit: writing Text fires OnChange when the text changes; every write is counted.
class TTestEdit : public TComponent {
    ZEL_CLASS(TTestEdit, TComponent)
public:
    explicit TTestEdit(TComponent* AOwner) : TComponent(AOwner) {}

    const String& GetText() const noexcept { return FText; }
    // The write is counted before the comparison, so writing an equal text raises FWrites but
    // fires nothing. This also ends an echo: if two edits copy to each other, "a" goes from the
    // first to the second, comes back as an equal "a" and stops here.
    void SetText(const String& Value) {
        ++FWrites;
        if (Value == FText) return;
        // The text is stored before the event fires, so a handler that calls GetText reads the new
        // value.
        FText = Value;
        if (FOnChange) FOnChange(this);
    }
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    int GetWrites() const noexcept { return FWrites; }

    static void Publish(TClassBuilder<TTestEdit>& C) {
        // IsTextStored returns false for an empty text, so streaming can leave the property out.
        C.Property<&TTestEdit::GetText, &TTestEdit::SetText>("Text").Stored<&TTestEdit::IsTextStored>();
    }

private:
    bool IsTextStored() { return !FText.empty(); }
    String FText;
    TNotifyEvent FOnChange;
    int FWrites = 0;
};

// A passive component: it has no event, so a change of Caption announces itself to nobody. That
// suits the target side of a connection.
class TTestLabel : public TComponent {
    ZEL_CLASS(TTestLabel, TComponent)
public:
    explicit TTestLabel(TComponent* AOwner) : TComponent(AOwner) {}
    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }

private:
    String FCaption;
};

// Properties with one and with two index parameters.
class TTestGrid : public TComponent {
    ZEL_CLASS(TTestGrid, TComponent)
public:
    explicit TTestGrid(TComponent* AOwner) : TComponent(AOwner) {}
    String GetCells(Integer ACol, Integer ARow) const {
        // A lookup with find leaves the map unchanged, so reading a cell that was never written
        // gives an empty string and adds no entry. The result is returned by value because such a
        // cell has no stored string to refer to.
        const auto it = FCells.find({ACol, ARow});
        return it == FCells.end() ? String() : it->second;
    }
    void SetCells(Integer ACol, Integer ARow, const String& Value) { FCells[{ACol, ARow}] = Value; }
    // Outside 0 … 3 the standard library's out_of_range passes through.
    const String& GetItems(Integer Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    // A negative Index becomes a huge size_t in the cast, so at() rejects -1 just as it rejects 4.
    void SetItems(Integer Index, const String& Value) { FItems.at(static_cast<std::size_t>(Index)) = Value; }

private:
    std::map<std::pair<Integer, Integer>, String> FCells;
    std::array<String, 4> FItems;
};

// Its adapter describes one more property than it serves: "Secret" cannot be read or written.
class TTestEditClassInfo : public TzelAdapter<TTestEditClassInfo, TTestEdit, TObjectClassInfo> {
    ZEL_CLASS(TTestEditClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Text rw · Secret rw", .Events = "OnChange(Sender)"};
    static void Members(TzelMembers<TTestEditClassInfo, TTestEdit>& m) {
        m.Property<&TTestEdit::GetText, &TTestEdit::SetText>("Text");
        m.Event<&TTestEdit::GetOnChange, &TTestEdit::SetOnChange>("OnChange");
    }
};

class TTestLabelClassInfo : public TzelAdapter<TTestLabelClassInfo, TTestLabel, TObjectClassInfo> {
    ZEL_CLASS(TTestLabelClassInfo, TObjectClassInfo)
public:
    static constexpr TzelCompact Descriptors{.Properties = "Caption rw"};
    static void Members(TzelMembers<TTestLabelClassInfo, TTestLabel>& m) {
        m.Property<&TTestLabel::GetCaption, &TTestLabel::SetCaption>("Caption");
    }
};

class TTestGridClassInfo : public TzelAdapter<TTestGridClassInfo, TTestGrid, TObjectClassInfo> {
    ZEL_CLASS(TTestGridClassInfo, TObjectClassInfo)
public:
    // The index names follow the parameter order of the accessors: Cells takes the column first,
    // then the row.
    static constexpr TzelCompact Descriptors{.Properties = "Items[Index] rw · Cells[ACol,ARow] rw"};
    static void Members(TzelMembers<TTestGridClassInfo, TTestGrid>& m) {
        m.Property<&TTestGrid::GetItems, &TTestGrid::SetItems>("Items");
        m.Property<&TTestGrid::GetCells, &TTestGrid::SetCells>("Cells");
    }
};

// A form: writes the components it owns, except those written by a parent of their own.
class TTestForm : public TComponent {
    ZEL_CLASS(TTestForm, TComponent)
public:
    explicit TTestForm(TComponent* AOwner) : TComponent(AOwner) {}
    void Design() { SetDesigning(true); }

protected:
    void GetChildren(TGetChildProc Proc, TComponent* Root) override {
        // A component with a parent is skipped because that parent passes it to the writer. A
        // connection held by a list is one example; without the check it would be written by both
        // the list and the form. Root is not needed, since the form offers only components it
        // owns.
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (TComponent* c = GetComponents(i); !c->HasParent()) Proc(c);
        (void)Root;
    }
};

// Protected members of the library reached through a derived struct.
struct TComponentAccess : TComponent {
    using TComponent::FComponentState;
    using TComponent::GetChildren;
    using TComponent::Loaded;
    using TComponent::SetChildOrder;
    using TComponent::SetParentComponent;
};

inline void SetLoading(TComponent* C, bool Loading) {
    // A using declaration names the base's own member, so this pointer has the type of a
    // TComponent member and applies to any component without a cast. The reference makes Include
    // and Exclude act on the component's own state.
    TComponentState& state = C->*(&TComponentAccess::FComponentState);
    if (Loading)
        state.Include(csLoading);
    else
        state.Exclude(csLoading);
}

inline void CallLoaded(TComponent* C) {
    (C->*(&TComponentAccess::Loaded))();
}

// Listeners an adapter holds (slots emptied during a broadcast do not count).
inline int ListenerCount(TComponent* C) {
    // The listeners live in the adapter, not in the component, so the component's class needs a
    // registered adapter before this is called.
    const TList* list = TzelClassRegistry::GetClassInfo(C)->GetListenerList();
    int count = 0;
    // Each comparison adds 0 or 1: a list of three slots whose middle one is null counts as 2.
    for (Integer i = 0; i < list->GetCount(); ++i) count += list->GetItems(i) != nullptr;
    return count;
}

// This has to run again after the package is unloaded and reloaded if the test components are to
// have their own adapters, as the test that discards adapters does.
inline void RegisterTestClasses() {
    TzelClassRegistry::RegisterClass("TTestEdit", TTestEditClassInfo::StaticClass());
    TzelClassRegistry::RegisterClass("TTestLabel", TTestLabelClassInfo::StaticClass());
    TzelClassRegistry::RegisterClass("TTestGrid", TTestGridClassInfo::StaticClass());
}

// A loaded package with the test adapters, and a form with two edits, a label, a grid and a list.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package and the adapters come before the components because a connection refuses a
        // source or target whose class has no adapter.
        LoadZELPackage();
        RegisterTestClasses();
        // The form is created directly, since Make falls back to Form as the owner and needs it to
        // exist.
        Form = new TTestForm(nullptr);
        Form->SetName("Form1");
        Edit1 = Make<TTestEdit>("Edit1");
        Edit2 = Make<TTestEdit>("Edit2");
        Label1 = Make<TTestLabel>("Label1");
        Grid1 = Make<TTestGrid>("Grid1");
        List = Make<TzelConnectionList>("ConnectionList1");
    }
    void TearDown() override {
        // Freeing the form first destroys its components and connections while the adapters they
        // subscribed to are still loaded.
        FreeAndNil(Form);
        UnloadZELPackage();
    }

    // The returned pointer is not the caller's to keep alive: the owner destroys the component
    // with itself. A null Owner means the form, so this cannot make a component without an owner.
    template <class T>
    T* Make(const char* Name, TComponent* Owner = nullptr) {
        auto* c = new T(Owner ? Owner : Form);
        c->SetName(Name);
        return c;
    }

    // A connection in List, owned by the form.
    TzelP2PConnection* Link(const char* Name, TComponent* Source, const char* SourceProperty, TComponent* Target,
                            const char* TargetProperty, const char* SourceEvent = "", const char* TargetEvent = "") {
        auto* c = Make<TzelP2PConnection>(Name);
        c->SetConnectionList(List);
        // Both components are set before any names, because assigning a source or target clears
        // the property and event names of that side, even when the same component is assigned
        // again.
        c->SetSource(Source);
        c->SetTarget(Target);
        c->SetSourceProperty(SourceProperty);
        c->SetTargetProperty(TargetProperty);
        // An empty event name, the default, leaves that side without a subscription. With only
        // "OnChange" as the source event, the target follows the source and not the reverse.
        c->SetSourceEvent(SourceEvent);
        c->SetTargetEvent(TargetEvent);
        // The connection is returned unconnected. Tests call Connect themselves or start it
        // through the list's Loaded.
        return c;
    }

    // The form owns the components below, so these pointers are valid only until TearDown. A test
    // that destroys one early should use FreeAndNil on the field, as the test that destroys the
    // source does with Edit1.
    TTestForm* Form = nullptr;
    TTestEdit* Edit1 = nullptr;
    TTestEdit* Edit2 = nullptr;
    TTestLabel* Label1 = nullptr;
    TTestGrid* Grid1 = nullptr;
    TzelConnectionList* List = nullptr;
};

}  // namespace conn_test
