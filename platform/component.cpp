/*
 * Keeps the tree of owned components and the links by which one component learns that another is
 * going away. An owner holds its components in order in FComponents and by name in FNameIndex, and
 * both change together in Insert and Remove. FreeNotification links two components both ways,
 * through a TComponentRefs in each, which searches linearly while small and by hash index once it
 * has grown. Destruction marks the subtree, then tells the linked components, then frees the owned
 * ones from the last to the first. A name has to leave the index before it changes, because its
 * slot is found by the hash of the name.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/basicaction.h"

namespace {
std::size_t PointerHash(const TComponent* c) noexcept {
    // Aligned addresses have the same low bits, so the product spreads the differences upwards and
    // the shift folds the upper half back into the lower.
    const std::uint64_t h = reinterpret_cast<std::uintptr_t>(c) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}
auto IsComponent(const TComponent* c) {
    return [c](const TComponent* k) { return k == c; };
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TComponentRefs

bool TComponentRefs::Contains(TComponent* c) const {
    if (FIndexed) return FIndex.Find(PointerHash(c), IsComponent(c)) != nullptr;
    return std::find(FItems.begin(), FItems.end(), c) != FItems.end();
}

void TComponentRefs::Add(TComponent* c) {
    // Null and repeated components are ignored, so each is held at most once and a single Remove
    // is enough.
    if (!c || Contains(c)) return;
    FItems.push_back(c);
    ++FCount;
    // The index keeps each component's position in FItems as its data. BuildIndex enters the new
    // item along with the rest, so it needs no Insert of its own.
    if (FIndexed) FIndex.Insert(PointerHash(c), c, FItems.size() - 1);
    else if (FItems.size() > SmallLimit) BuildIndex();
}

void TComponentRefs::Remove(TComponent* c) {
    if (!FIndexed) {
        const auto it = std::find(FItems.begin(), FItems.end(), c);
        if (it == FItems.end()) return;
        FItems.erase(it);
        --FCount;
        return;
    }
    const auto* slot = FIndex.Find(PointerHash(c), IsComponent(c));
    if (!slot) return;
    // The place is emptied, not erased: erasing would shift the later items and make the positions
    // in the index wrong. FCount therefore counts the live items, while FItems.size() includes the
    // holes.
    FItems[slot->Data] = nullptr;
    FIndex.Erase(PointerHash(c), IsComponent(c));
    --FCount;
    // With 20 places this compacts once 9 live items are left, as 18 is less than 20; at 10 it
    // does not yet.
    if (FItems.size() > 16 && FCount * 2 < FItems.size()) Compact();
}

TComponent* TComponentRefs::PopLast() {
    // Holes at the end are thrown away on the way. Taking from the end moves no other item, so the
    // index stays right.
    while (!FItems.empty()) {
        TComponent* c = FItems.back();
        FItems.pop_back();
        if (c) {
            if (FIndexed) FIndex.Erase(PointerHash(c), IsComponent(c));
            --FCount;
            return c;
        }
    }
    return nullptr;
}

void TComponentRefs::BuildIndex() {
    FIndexed = true;
    FIndex.Reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]) FIndex.Insert(PointerHash(FItems[i]), FItems[i], i);
}

void TComponentRefs::Compact() {
    // The live items keep their order but change their positions, so the index is emptied and
    // either built anew or given up for the linear search.
    FItems.truncate(static_cast<std::size_t>(std::remove(FItems.begin(), FItems.end(), nullptr) - FItems.begin()));
    FIndex.Clear();
    if (FItems.size() <= SmallLimit) {
        FIndexed = false;
        return;
    }
    BuildIndex();
}

// ---------------------------------------------------------------------------------------------

bool IsValidIdent(std::string_view Ident) {
    // Only ASCII letters and the underscore count as letters, whatever the locale: "Button1" and
    // "_x" pass, "1Button" and the empty text do not.
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (Ident.empty() || !alpha(Ident[0])) return false;
    return std::all_of(Ident.begin() + 1, Ident.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent* TMetaClass::CreateComponent(TComponent* owner) const {
    if (!FCreateComponent) throw EAbstractError("Cannot create a component of class " + FName);
    TComponent* obj = FCreateComponent(owner);
    try {
        // This runs once the whole object is built. If it throws, the component may already be in
        // its owner's list, so it is freed here before the exception goes on.
        obj->AfterConstruction();
    } catch (...) {
        obj->Free();
        throw;
    }
    return obj;
}

void TComponent::Publish(TClassBuilder<TComponent>& c) {
    c.Property<&TComponent::GetName, &TComponent::SetName>("Name").NotStored();
    c.Property<&TComponent::GetTag, &TComponent::SetTag>("Tag").Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
    // The object is still only a TComponent here, so the owner's Notification hears of a component
    // whose derived parts do not exist yet. Its name is empty too, so it enters the name index
    // only later, through ChangeName.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Free runs all of this from BeforeDestruction, while the whole object still exists; a
    // component deleted directly (or one that gained references since) is finished here.
    Destroying();
    NotifyFreeNotifies();
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

// The destructor goes through these steps again, which works because each can be repeated:
// Destroying returns at once when the flag is set, and the other two loop until their lists are
// empty.
void TComponent::BeforeDestruction() {
    Destroying();
    NotifyFreeNotifies();
    DestroyComponents();
}

void TComponent::NotifyFreeNotifies() {
    // Each one is taken off the list before it hears, so handlers may add or remove others.
    while (TComponent* other = FFreeNotifies.PopLast()) {
        // The link runs both ways, so the other side forgets this component before it hears;
        // otherwise it would later notify a destroyed object.
        other->FFreeNotifies.Remove(this);
        other->Notification(this, opRemove);
    }
    FComponentState.Exclude(csFreeNotification);
}

TComponent* TComponent::GetComponents(Integer Index) const {
    if (Index < 0 || Index >= GetComponentCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FComponents[static_cast<std::size_t>(Index)];
}

Integer TComponent::GetComponentIndex() const {
    if (!FOwner) return -1;
    const auto& list = FOwner->FComponents;
    // The search starts at the back, where the newest components are. For the last of five, rend()
    // - it is 5, which gives index 4.
    auto it = std::find(list.rbegin(), list.rend(), this);
    return it == list.rend() ? -1 : static_cast<Integer>(list.rend() - it - 1);
}

void TComponent::SetComponentIndex(Integer Value) {
    if (!FOwner) return;
    auto& list = FOwner->FComponents;
    const Integer current = GetComponentIndex();
    if (current < 0) return;
    const Integer last = static_cast<Integer>(list.size()) - 1;
    // An index out of range goes to the nearest end and is not an error. It means the place after
    // the move: taking B from 1 to 3 in A B C D gives A C D B.
    Value = std::clamp<Integer>(Value, 0, last);
    if (Value == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + Value, this);
}

void TComponent::SetName(const String& NewName) {
    if (FName == NewName) return;
    if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError(Fmt(rtl::SInvalidName, {NewName}));
    // The check can throw, so it comes before anything is changed.
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    // SetReference finds the field by FName, so the field of the old name is cleared before the
    // change and the one of the new name is set after it.
    SetReference(false);
    ChangeName(NewName);
    SetReference(true);
}

void TComponent::ChangeName(const String& NewName) {
    if (FOwner) FOwner->RemoveNameIndex(this);
    FName = NewName;
    if (FOwner) FOwner->AddNameIndex(this);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
    // SameText lets a component change only the case of its own name, "edit1" to "Edit1"; without
    // it FindComponent would find the component itself and report a duplicate.
    if (AComponent && !NewName.empty() && !SameText(CurName, NewName) && AComponent->FOwner == this &&
        FindComponent(NewName))
        throw EComponentError(Fmt(rtl::SDuplicateName, {NewName}));
}

void TComponent::ValidateContainer(TComponent* AComponent) {
    AComponent->ValidateInsert(this);
}

void TComponent::ValidateInsert(TComponent*) {}

namespace {
auto Named(std::string_view name) {
    return [name](const TComponent* c) { return SameText(c->GetName(), name); };
}
}  // namespace

void TComponent::AddNameIndex(TComponent* AComponent) {
    const String& name = AComponent->FName;
    if (name.empty()) return;
    const std::size_t hash = TTextHash{}(name);
    // An earlier component of the same name stays in FComponents but can no longer be found by
    // name.
    if (auto* slot = FNameIndex.Find(hash, Named(name)))
        slot->Key = AComponent;  // the latest of one name is the one found
    else
        FNameIndex.Insert(hash, AComponent);
}

void TComponent::RemoveNameIndex(TComponent* AComponent) {
    if (AComponent->FName.empty()) return;
    // The slot is matched by the component and not by the name, so a namesake that has taken the
    // slot over keeps it.
    FNameIndex.Erase(TTextHash{}(AComponent->FName), IsComponent(AComponent));
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    // Components without a name are not in the index, so an empty name finds nothing.
    if (AName.empty()) return nullptr;
    const auto* slot = FNameIndex.Find(TTextHash{}(AName), Named(AName));
    return slot ? slot->Key : nullptr;
}

void TComponent::SetReference(bool Enable) {
    // Keeps the owner's published field of the same name pointing at this component.
    if (!FOwner || FName.empty()) return;
    const TPublishedField* field = FOwner->ClassType()->FindPublishedField(FName);
    // The field has a declared class; a component that is not of that class must not be stored in
    // it, even if the names agree.
    if (!field || !InheritsFrom(field->FieldClass())) return;
    field->Set(FOwner, Enable ? this : nullptr);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent) throw EComponentError("Cannot insert a nil component into " + ClassName());
    // Both checks may throw, and they run before the component leaves its old owner, so a refused
    // insertion changes nothing.
    AComponent->ValidateContainer(this);
    ValidateRename(AComponent, String(), AComponent->FName);
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    AComponent->SetReference(true);
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    ValidateRename(AComponent, AComponent->FName, String());
    // The owner hears while the component is still in its lists. SetReference also has to come
    // before Remove, which clears the FOwner it works through.
    Notification(AComponent, opRemove);
    AComponent->SetReference(false);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    AddNameIndex(AComponent);
}

void TComponent::Remove(TComponent* AComponent) {
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
    // The base of a reverse iterator points one past its element, hence the step with next before
    // the conversion.
    if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
    RemoveNameIndex(AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    // The list is read afresh each round, since freeing one component may remove others. Remove
    // clears FOwner first, so the component's destructor does not come back to RemoveComponent,
    // and this owner gets no opRemove from that path.
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        Remove(instance);
        instance->Free();
    }
}

void TComponent::Destroying() {
    // The flag also ends the walk early: a component already marked has passed the mark on to
    // those it owned then.
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    // Add ignores repeats, so linking the same two components twice still makes one link, and one
    // RemoveFreeNotification undoes it.
    FFreeNotifies.Add(AComponent);
    AComponent->FFreeNotifies.Add(this);
    FComponentState.Include(csFreeNotification);
    AComponent->FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    FFreeNotifies.Remove(AComponent);
    AComponent->FFreeNotifies.Remove(this);
    // Other links may remain on either side, so each flag is cleared only when that side's list is
    // empty.
    if (FFreeNotifies.Empty()) FComponentState.Exclude(csFreeNotification);
    if (AComponent->FFreeNotifies.Empty()) AComponent->FComponentState.Exclude(csFreeNotification);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // Overrides need to call this one, since it drops the link to the component that is leaving.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
}

IUnknown* TComponent::LiveVCLComObject() const noexcept {
    // The field is stored as given (a stored form can reach it), so it is only used when it is
    // the address of a live interface.
    return IsLiveInterface(FVCLComObject) ? static_cast<IUnknown*>(FVCLComObject) : nullptr;
}

IUnknown* TComponent::GetComObject() {
    if (IUnknown* wrapper = LiveVCLComObject()) return wrapper;
    return this;
}

void TComponent::FreeOnRelease() {
    // Only a wrapper object can release the component; without one there is nothing to arrange.
}

HRESULT TComponent::QueryInterface(const TGUID& iid, void** obj) {
    // With a live wrapper the interface calls are handed over to it, here and in _AddRef and
    // _Release, so identity and counting come from one object.
    if (IUnknown* wrapper = LiveVCLComObject()) return wrapper->QueryInterface(iid, obj);
    if (!obj) return E_NOINTERFACE;
    return GetInterface(iid, *obj) ? S_OK : E_NOINTERFACE;
}

Integer TComponent::_AddRef() {
    if (IUnknown* wrapper = LiveVCLComObject()) return wrapper->_AddRef();
    return -1;  // components are not reference counted: their owner frees them
}

Integer TComponent::_Release() {
    if (IUnknown* wrapper = LiveVCLComObject()) return wrapper->_Release();
    return -1;
}

bool TComponent::ExecuteAction(TBasicAction* Action) {
    // The action decides whether this component is a target for it; the result tells the caller
    // whether it was carried out.
    if (!Action || !Action->HandlesTarget(this)) return false;
    Action->ExecuteTarget(this);
    return true;
}

bool TComponent::UpdateAction(TBasicAction* Action) {
    if (!Action || !Action->HandlesTarget(this)) return false;
    Action->UpdateTarget(this);
    return true;
}

TComponent* TComponent::GetParentComponent() {
    return nullptr;
}

bool TComponent::HasParent() {
    return false;
}

String TComponent::GetNamePath() {
    return FName;
}

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

TComponent* TComponent::GetChildOwner() {
    return nullptr;
}

TComponent* TComponent::GetChildParent() {
    return this;
}

void TComponent::Loaded() {
    // An override that depends on csLoading being off has to call the inherited Loaded first.
    FComponentState.Exclude(csLoading);
}

void TComponent::SetChildOrder(TComponent*, Integer) {}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::SetInline(bool Value) {
    if (Value)
        FComponentState.Include(csInline);
    else
        FComponentState.Exclude(csInline);
}

void TComponent::SetDesignInstance(bool Value) {
    if (Value)
        FComponentState.Include(csDesignInstance);
    else
        FComponentState.Exclude(csDesignInstance);
}

void TComponent::SetAncestor(bool Value) {
    if (Value)
        FComponentState.Include(csAncestor);
    else
        FComponentState.Exclude(csAncestor);
    // Unlike SetDesigning, this goes down to the owned components without being asked.
    for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetSubComponent(bool Value) {
    if (Value)
        FComponentStyle.Include(csSubComponent);
    else
        FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Updating() {
    // This is a flag and not a count, so the first Updated ends any number of Updating calls.
    FComponentState.Include(csUpdating);
}

void TComponent::Updated() {
    FComponentState.Exclude(csUpdating);
}
