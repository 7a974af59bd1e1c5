// The headless form designer and the object-inspector model.
#include "platform/designer.h"

#include <algorithm>

#include "platform/rtlconsts.h"

namespace {
// The designing state is the designer's to set; it reaches the protected setter as any
// descendant could.
struct TDesignAccess : TComponent {
    using TComponent::SetDesigning;
};

// The using-declaration in TDesignAccess opens access to the protected method, but the resulting
// pointer is still a member pointer of TComponent. It can therefore be applied to Root without a
// cast.
void DesignAll(TComponent* Root) {
    (Root->*(&TDesignAccess::SetDesigning))(true, true);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TFormDesigner

TFormDesigner::TFormDesigner(TComponent* Root) : FRoot(Root) {
    // Other methods use FRoot without a test, so a null root is refused here.
    if (!Root) throw EInvalidOperation(String(rtl::SDesignerNeedsRoot));
    DesignAll(Root);
}

// The order matters. With the listeners gone, emptying the selection notifies nobody, and with the
// selection empty its destroy watchers are removed, so freeing the form does not call back into
// SelectedDestroyed.
TFormDesigner::~TFormDesigner() {
    FListeners.clear();
    ReplaceSelection({});
    if (FRoot) std::exchange(FRoot, nullptr)->Free();
}

HRESULT TFormDesigner::QueryInterface(const TGUID& AIID, void** Obj) {
    void* p = nullptr;
    if (GetInterface(AIID, p)) {
        *Obj = p;
        return S_OK;
    }
    *Obj = nullptr;
    return E_NOINTERFACE;
}

// The root becomes the owner, so it frees the component and name lookups find it. The design
// position is packed into one integer: Left 10 and Top 20 give 20 * 65536 + 10 = 1310730. Left is
// masked to 16 bits so that the sign bits of a negative value do not spill into Top.
TComponent* TFormDesigner::CreateComponent(TClass ComponentClass, TComponent* /*Parent*/, Integer Left, Integer Top,
                                           Integer /*Width*/, Integer /*Height*/) {
    if (!ComponentClass || !ComponentClass->IsComponentClass() || !ComponentClass->CanCreateComponent())
        throw EInvalidCast(
            Fmt(rtl::SNotComponentClass, {ComponentClass ? ComponentClass->ClassName() : String("nil")}));
    // The leading T is dropped for the name, so TButton starts at Button1. A class name of one
    // letter is kept whole.
    const String& className = ComponentClass->ClassName();
    const String base = className.size() > 1 && (className[0] == 'T' || className[0] == 't') ? className.substr(1)
                                                                                             : className;
    TComponent* c = ComponentClass->CreateComponent(FRoot);
    try {
        c->SetName(UniqueName(base));
    } catch (...) {
        // Setting the name can throw; the new component is freed so that it does not stay on the
        // form half made.
        c->Free();
        throw;
    }
    // A non-visual component's place on the form: Left in the low word, Top in the high word.
    c->SetDesignInfo(static_cast<Integer>((static_cast<Cardinal>(Top) << 16) | (static_cast<Cardinal>(Left) & 0xFFFF)));
    return c;
}

// Returns the lowest free number from 1 up: with Button1 and Button3 taken, it gives Button2. The
// test goes through GetComponent, so the root's own name is avoided too.
String TFormDesigner::UniqueName(const String& BaseName) {
    for (Integer n = 1;; ++n) {
        String name = BaseName + IntToStr(n);
        if (!GetComponent(name)) return name;
    }
}

TComponent* TFormDesigner::GetComponent(std::string_view Name) {
    // The root is not among its own components, so it is compared separately. The empty-name test
    // keeps an unnamed root from matching an empty name.
    if (SameText(Name, FRoot->GetName()) && !Name.empty()) return FRoot;
    return FRoot->FindComponent(Name);
}

String TFormDesigner::GetComponentName(TComponent* Component) {
    return Component ? Component->GetName() : String();
}

// Lists the components the root owns, not the root itself, although GetComponent does find the
// root by name. A null class accepts every component; unnamed ones are skipped.
void TFormDesigner::GetComponentNames(TClass ComponentClass, TGetStrProc Proc) {
    for (Integer i = 0; i < FRoot->GetComponentCount(); ++i) {
        TComponent* c = FRoot->GetComponents(i);
        if ((!ComponentClass || c->InheritsFrom(ComponentClass)) && !c->GetName().empty()) Proc(c->GetName());
    }
}

void TFormDesigner::SelectComponent(TPersistent* Instance) {
    ReplaceSelection(Instance ? std::vector<TPersistent*>{Instance} : std::vector<TPersistent*>{});
}

// Null entries and repeats are dropped, the first position being kept, so an object is watched and
// edited once. A null List empties the selection.
void TFormDesigner::SetSelections(IDesignerSelections* List) {
    std::vector<TPersistent*> items;
    for (Integer i = 0; List && i < List->GetCount(); ++i)
        if (TPersistent* p = List->Get(i); p && std::find(items.begin(), items.end(), p) == items.end())
            items.push_back(p);
    ReplaceSelection(std::move(items));
}

void TFormDesigner::GetSelections(IDesignerSelections* List) {
    for (TPersistent* p : FSelection) List->Add(p);
}

TPersistent* TFormDesigner::GetSelection(Integer Index) const {
    if (Index < 0 || Index >= GetSelectionCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FSelection[static_cast<std::size_t>(Index)];
}

// An equal list in the same order returns without notice, while a changed order counts as a
// change. The old watchers go before the new ones are added, so an object in both lists is still
// watched once.
void TFormDesigner::ReplaceSelection(std::vector<TPersistent*> Items) {
    if (Items == FSelection) return;
    const auto watcher = TClosure<void(TObject*)>::Bind<&TFormDesigner::SelectedDestroyed>(this);
    for (TPersistent* p : FSelection) p->RemoveDestroyWatcher(watcher);
    FSelection = std::move(Items);
    // Filled while the objects are intact, and in the same order as FSelection, because
    // SelectedDestroyed carries an index from one list to the other.
    FSelectedObjects.assign(FSelection.begin(), FSelection.end());
    for (TPersistent* p : FSelection) p->AddDestroyWatcher(watcher);
    Tell(dcSelection);
}

void TFormDesigner::SelectedDestroyed(TObject* Object) {
    // The object is no longer a TPersistent here, so it is found by its TObject address; its
    // watchers are already gone, so only the lists change.
    const auto at = std::find(FSelectedObjects.begin(), FSelectedObjects.end(), Object);
    if (at == FSelectedObjects.end()) return;
    FSelection.erase(FSelection.begin() + (at - FSelectedObjects.begin()));
    FSelectedObjects.erase(at);
    Tell(dcSelection);
}

void TFormDesigner::Modified() {
    FModified = true;
    Tell(dcModified);
}

void TFormDesigner::AddListener(TDesignerListener Listener) {
    FListeners.push_back(Listener);
}

// Erasing during a round would shift the later entries and make Tell skip one, so the entry is
// blanked and swept up afterwards. One call removes one matching entry.
void TFormDesigner::RemoveListener(TDesignerListener Listener) {
    auto it = std::find(FListeners.begin(), FListeners.end(), Listener);
    if (it == FListeners.end()) return;
    if (FTelling)
        *it = TDesignerListener();
    else
        FListeners.erase(it);
}

// FTelling counts nested rounds, since a listener may cause another change; the outermost one
// sweeps the blank entries, also after an exception. The loop uses an index and copies the
// listener because a call may add listeners and reallocate the vector.
void TFormDesigner::Tell(TDesignerChange Change) {
    ++FTelling;
    try {
        for (std::size_t i = 0; i < FListeners.size(); ++i)
            if (const TDesignerListener listener = FListeners[i]) listener(this, Change);
    } catch (...) {
        if (--FTelling == 0) std::erase(FListeners, TDesignerListener());
        throw;
    }
    if (--FTelling == 0) std::erase(FListeners, TDesignerListener());
}

// ---------------------------------------------------------------------------------------------
// TObjectInspector

TObjectInspector::TObjectInspector(TFormDesigner* Designer) : FDesigner(Designer) {
    // The inspector keeps a plain pointer and uses it again in its destructor, so the designer
    // must outlive it.
    FDesigner->AddListener(TDesignerListener::Bind<&TObjectInspector::DesignerChanged>(this));
    Refresh();
}

TObjectInspector::~TObjectInspector() {
    FDesigner->RemoveListener(TDesignerListener::Bind<&TObjectInspector::DesignerChanged>(this));
    Clear();
}

void TObjectInspector::DesignerChanged(TFormDesigner* /*Sender*/, TDesignerChange Change) {
    // A modification needs no rebuild: the editors read their values from the objects when asked.
    if (Change != dcSelection) return;
    // An editor that is running keeps its objects until it returns.
    if (FBusy)
        FStale = true;
    else
        Refresh();
}

void TObjectInspector::Clear() {
    for (TPropertyEditor* e : FEditors) e->Free();
    FEditors.clear();
}

// Frees the current editors, so pointers obtained from GetEditor or FindEditor are invalid
// afterwards.
void TObjectInspector::Refresh() {
    Clear();
    FStale = false;
    std::vector<TPersistent*> selection;
    for (Integer i = 0; i < FDesigner->GetSelectionCount(); ++i) selection.push_back(FDesigner->GetSelection(i));
    if (selection.empty()) return;
    for (const TPropInfo* prop : GetPropInfos(selection.front()->ClassType())) {
        if (!prop->Readable()) continue;
        // The property record itself must be the same, not just its name, because its accessors
        // expect objects of the class that published it.
        const bool shared = std::all_of(selection.begin(), selection.end(), [prop](TPersistent* p) {
            return ::GetPropInfo(p->ClassType(), prop->Name) == prop;
        });
        if (shared) FEditors.push_back(CreatePropertyEditor(FDesigner, selection, prop));
    }
}

TPropertyEditor* TObjectInspector::GetEditor(Integer Index) const {
    if (Index < 0 || Index >= GetPropertyCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FEditors[static_cast<std::size_t>(Index)];
}

TPropertyEditor* TObjectInspector::FindEditor(std::string_view Name) const {
    for (TPropertyEditor* e : FEditors)
        if (SameText(e->GetName(), Name)) return e;
    throw EPropertyError(Fmt(rtl::SNoSelectedProperty, {Name}));
}

std::vector<String> TObjectInspector::GetValueList(std::string_view Name) const {
    TPropertyEditor* editor = FindEditor(Name);
    if (!editor->GetAttributes().Contains(paValueList)) return {};
    return PropertyValueList(editor);
}

template <class Action>
bool TObjectInspector::Run(String& Error, Action&& Act) {
    // While FBusy is above zero, a selection change sets FStale instead of freeing the editor that
    // is running. The rebuild follows once the last nested operation has ended, whether it
    // succeeded or failed.
    ++FBusy;
    bool done = true;
    try {
        Act();
    } catch (const std::exception& e) {
        Error = e.what();
        done = false;
    }
    if (--FBusy == 0 && FStale) Refresh();
    return done;
}

bool TObjectInspector::SetValue(std::string_view Name, const String& Text, String& Error) {
    // The lookup stands outside Run, so an unknown name throws to the caller, while a refused
    // value comes back as false with its message.
    TPropertyEditor* editor = FindEditor(Name);
    return Run(Error, [&] {
        if (editor->GetAttributes().Contains(paReadOnly))
            throw EPropertyError(Fmt(rtl::SPropertyReadOnly, {editor->GetName()}));
        editor->SetValue(Text);
    });
}

bool TObjectInspector::Edit(std::string_view Name, String& Error) {
    TPropertyEditor* editor = FindEditor(Name);
    return Run(Error, [&] { editor->Edit(); });
}
