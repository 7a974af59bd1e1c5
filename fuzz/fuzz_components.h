// Small components for the fuzz targets: every kind of published property, a sub-object, a
// collection, a defined property, events, and containers whose children are streamed.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/filer.h"
#include "platform/textform.h"
#include "platform/typinfo.h"

namespace fuzz {

ZEL_ENUM(TFuzzKind, Byte, fkOne, fkTwo, fkThree)
using TFuzzKinds = TSet<TFuzzKind, Byte>;

// Published by the widget through a getter alone, so a stream can set the font's properties but
// cannot put another font in its place.
class TFuzzFont : public TPersistent {
    ZEL_CLASS(TFuzzFont, TPersistent)
public:
    String FName;
    Integer FSize = 10;
    TFuzzKinds FStyle;
    static void Publish(TClassBuilder<TFuzzFont>& c) {
        c.Property<&TFuzzFont::FName>("Name");
        // The default has to equal the initializer of FSize. A value equal to the declared default
        // is left out when writing, so with an initializer of 12 a size of 10 would come back as
        // 12.
        c.Property<&TFuzzFont::FSize>("Size").Default(10);
        c.Property<&TFuzzFont::FStyle>("Style").Default(0);
    }
};

class TFuzzItem : public TCollectionItem {
    ZEL_CLASS(TFuzzItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    String FCaption;
    Variant FValue;
    TComponent* FLink = nullptr;  // not watched: items only live inside one read here
    static void Publish(TClassBuilder<TFuzzItem>& c) {
        c.Property<&TFuzzItem::FCaption>("Caption");
        c.Property<&TFuzzItem::FValue>("Value");
        c.Property<&TFuzzItem::FLink>("Link");
    }
};

class TFuzzWidget : public TComponent {
    ZEL_CLASS(TFuzzWidget, TComponent)
public:
    explicit TFuzzWidget(TComponent* AOwner)
        : TComponent(AOwner), FFont(new TFuzzFont), FItems(new TOwnedCollection(this, TFuzzItem::StaticClass())) {}
    // Leaves the parent's list before the memory goes, or the parent would keep a dangling pointer
    // in FControls.
    ~TFuzzWidget() override {
        FItems->Free();
        FFont->Free();
        SetParentWidget(nullptr);
        // Children are detached, not freed, because their owner frees them. The field is cleared
        // directly since SetParentWidget would erase from FControls during this loop. A child that
        // this widget also owns is destroyed later by the base class, and then finds no parent and
        // does not touch the list that is already gone.
        for (TFuzzWidget* c : FControls) c->FParentWidget = nullptr;
    }

    String FCaption;
    Integer FCount = 0;
    SmallInt FSmall = 0;
    bool FEnabled = true;
    char FLetter = 0;
    TFuzzKind FKind = fkOne;
    TFuzzKinds FKinds;
    double FRatio = 0;
    float FScale = 0;
    Currency FPrice;
    Int64 FBig = 0;
    WideString FWide;
    Variant FValue;
    TNotifyEvent FOnClick;
    TClosure<void(TObject*, Integer)> FOnChange;
    std::vector<String> FLines;

    TComponent* GetLink() const { return FLink; }
    // Registers for the linked component's removal so that Notification can clear FLink. The old
    // link is dropped first, so setting the same component again still ends with it registered.
    void SetLink(TComponent* Value) {
        if (FLink) FLink->RemoveFreeNotification(this);
        FLink = Value;
        if (Value) Value->FreeNotification(this);
    }
    TFuzzFont* GetFont() const { return FFont; }
    TCollection* GetItems() const { return FItems; }

    void SetParentWidget(TFuzzWidget* Value) {
        if (FParentWidget == Value) return;
        // Walks up from the new parent. If A is the parent of B, giving A the parent B visits B,
        // then A, and returns with nothing changed; a widget as its own parent stops at the first
        // step.
        for (TFuzzWidget* p = Value; p; p = p->FParentWidget)
            if (p == this) return;  // no cycles
        if (FParentWidget) std::erase(FParentWidget->FControls, this);
        FParentWidget = Value;
        if (Value) Value->FControls.push_back(this);
    }
    // TFuzzRoot::GetChildren skips a component that answers true here, because its parent hands it
    // out instead.
    bool HasParent() override { return FParentWidget != nullptr; }
    TComponent* GetParentComponent() override { return FParentWidget; }

    static void Publish(TClassBuilder<TFuzzWidget>& c) {
        c.Property<&TFuzzWidget::FCaption>("Caption");
        c.Property<&TFuzzWidget::FCount>("Count").Default(0);
        c.Property<&TFuzzWidget::FSmall>("Small").Default(0);
        c.Property<&TFuzzWidget::FEnabled>("Enabled").Default(true);
        c.Property<&TFuzzWidget::FLetter>("Letter").Default(0);
        c.Property<&TFuzzWidget::FKind>("Kind").Default(fkOne);
        c.Property<&TFuzzWidget::FKinds>("Kinds").Default(0);
        c.Property<&TFuzzWidget::FRatio>("Ratio");
        c.Property<&TFuzzWidget::FScale>("Scale");
        c.Property<&TFuzzWidget::FPrice>("Price");
        c.Property<&TFuzzWidget::FBig>("Big");
        c.Property<&TFuzzWidget::FWide>("Wide");
        c.Property<&TFuzzWidget::FValue>("Value");
        c.Property<&TFuzzWidget::GetLink, &TFuzzWidget::SetLink>("Link");
        c.Property<&TFuzzWidget::GetFont>("Font");
        c.Property<&TFuzzWidget::GetItems>("Items");
        c.Property<&TFuzzWidget::FOnClick>("OnClick");
        c.Property<&TFuzzWidget::FOnChange>("OnChange");
    }

protected:
    void DefineProperties(TFiler* Filer) override {
        TComponent::DefineProperties(Filer);
        // The last argument says whether there is anything to write, so an empty list or block
        // leaves no entry in the stream.
        Filer->DefineProperty("Lines", TReaderProc::Bind<&TFuzzWidget::ReadLines>(this),
                              TWriterProc::Bind<&TFuzzWidget::WriteLines>(this), !FLines.empty());
        Filer->DefineBinaryProperty("Data", TStreamProc::Bind<&TFuzzWidget::ReadData>(this),
                                    TStreamProc::Bind<&TFuzzWidget::WriteData>(this), !FData.empty());
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Without this, FLink would dangle and the next SetLink would call into a freed component.
        if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
    }
    // A null or a parent of another class, such as the root, is ignored and the present parent
    // stays. A widget placed directly under the root therefore has no parent widget and is listed
    // by the root.
    void SetParentComponent(TComponent* Value) override {
        if (Value && Value->Is<TFuzzWidget>()) SetParentWidget(static_cast<TFuzzWidget*>(Value));
    }
    void GetChildren(TGetChildProc Proc, TComponent* Root) override {
        // Iterates over a copy, so the loop stays valid if Proc changes the parent of a child.
        const std::vector<TFuzzWidget*> controls = FControls;
        for (TFuzzWidget* c : controls)
            if (c->GetOwner() == Root) Proc(c);
    }
    void SetChildOrder(TComponent* Child, Integer Order) override {
        auto it = std::find(FControls.begin(), FControls.end(), Child);
        if (it == FControls.end()) return;
        FControls.erase(it);
        // The limit is the size after the erase. With A, B, C and order 7 for A, two remain, the
        // order becomes 2 and the result is B, C, A; a negative order puts the child first.
        FControls.insert(FControls.begin() + std::clamp<Integer>(Order, 0, static_cast<Integer>(FControls.size())),
                         static_cast<TFuzzWidget*>(Child));
    }

private:
    void ReadLines(TReader* Reader) {
        Reader->ReadListBegin();
        // A second Lines entry replaces the first instead of adding to it.
        FLines.clear();
        while (!Reader->EndOfList()) FLines.push_back(Reader->ReadString());
        Reader->ReadListEnd();
    }
    void WriteLines(TWriter* Writer) {
        Writer->WriteListBegin();
        for (const String& s : FLines) Writer->WriteString(s);
        Writer->WriteListEnd();
    }
    void ReadData(TStream* Stream) {
        // The block holds no length of its own: the size of the stream passed in is the length,
        // which is why WriteData writes the bare bytes.
        FData.resize(static_cast<std::size_t>(Stream->GetSize()));
        Stream->ReadBuffer(FData.data(), static_cast<Integer>(FData.size()));
    }
    void WriteData(TStream* Stream) { Stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size())); }

    TComponent* FLink = nullptr;
    TFuzzFont* FFont;
    TOwnedCollection* FItems;
    std::vector<Byte> FData;
    TFuzzWidget* FParentWidget = nullptr;
    // The reverse of FParentWidget, in child order and without ownership. Both sides must change
    // together.
    std::vector<TFuzzWidget*> FControls;
};

// The root, like a data module: its children are the components it owns without a parent.
class TFuzzRoot : public TComponent {
    ZEL_CLASS(TFuzzRoot, TComponent)
public:
    using TComponent::TComponent;
    String FTitle;
    TFuzzWidget* FWidget1 = nullptr;
    // The parameters of Click and Change match the widget's OnClick and OnChange, so a stream can
    // name them as handlers.
    void Click(TObject*) {}
    void Change(TObject*, Integer) {}
    static void Publish(TClassBuilder<TFuzzRoot>& c) {
        c.Method<&TFuzzRoot::Click>("Click");
        c.Method<&TFuzzRoot::Change>("Change");
        c.Field<&TFuzzRoot::FWidget1>("Widget1");
        c.Property<&TFuzzRoot::FTitle>("Title");
    }

protected:
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (!GetComponents(i)->HasParent()) Proc(GetComponents(i));
    }
};

// The static local makes registration happen once per process, however many inputs are run. Fonts
// and items are not registered because the widget and its collection create them, not a class name
// in the stream.
inline void RegisterFuzzClasses() {
    static const bool done = [] {
        RegisterClasses({TFuzzRoot::StaticClass(), TFuzzWidget::StaticClass()});
        return true;
    }();
    (void)done;
}

// Reads the stream as a new root and into an existing one: either way it succeeds, or fails
// with a library exception leaving no object behind and the existing root's components as
// they were.
inline void ReadComponents(const Byte* Data, std::size_t Size) {
    RegisterFuzzClasses();
    TMemoryStream in;
    in.WriteBuffer(Data, static_cast<Integer>(Size));
    // Counted after registration and after the stream object is made, so a difference later comes
    // from the read alone.
    const std::size_t live = LiveObjectCount();
    in.SetPosition(0);
    TComponent* read = nullptr;
    try {
        read = in.ReadComponent(nullptr);
    } catch (const Exception& e) {
        CheckReadError(e);
    }
    if (read) {
        CheckWriteBack(read);
        read->Free();
    }
    // Holds after both outcomes: a root that was read has been freed above, and a failed read must
    // have freed whatever it had created.
    if (LiveObjectCount() != live) Fail("a failed read left objects behind");

    auto* root = new TFuzzRoot(nullptr);
    root->SetName("Existing");
    (new TFuzzWidget(root))->SetName("Keep");
    // Includes the root and Keep, the two objects that must be all that is left if the read fails.
    const std::size_t before = LiveObjectCount();
    in.SetPosition(0);
    try {
        in.ReadComponent(root);
    } catch (const Exception& e) {
        CheckReadError(e);
        if (LiveObjectCount() != before) Fail("a failed read into a root left objects behind");
        if (root->GetComponentCount() != 1 || root->GetName() != "Existing") Fail("the root changed");
    }
    // Also frees Keep and whatever a successful read added, since the root owns them.
    root->Free();
    if (LiveObjectCount() != live) Fail("objects outlived their root");
}

}  // namespace fuzz
