/*
 * Writes component trees to the binary and text stream forms, reads them back, and compares
 * values, exact bytes, exact text and exact error messages. Small test classes publish their
 * properties, events and handlers through Publish, while roots, panels and connection lists decide
 * through GetChildren what is nested where. The fixture registers these classes, empties the
 * shared LoadLog and notes the live object count, which must be the same again at TearDown, so a
 * test has to free what it makes. The later tests work directly with TReader and TWriter: their
 * events, damaged input, pasting, resources, single tagged values and the class registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/filer.h"
#include "platform/textform.h"
#include "platform/typinfo.h"

namespace {

// The spelling and order of these names are part of the tests: the text form writes them, and the
// error messages list them as tcRed, tcGreen, tcBlue. The ordinals run from 0 to 2, so the 7 and 9
// tried further down are outside the range.
ZEL_ENUM(TTestColor, Byte, tcRed, tcGreen, tcBlue)
using TTestColors = TSet<TTestColor, Byte>;

// What each component saw when its Loaded ran, in call order.
std::vector<String> LoadLog;

// A persistent object that is no component, held by a widget. It has no header of its own in a
// stream; its properties appear under the widget's with a dotted name, such as Font.Size = 12.
class TTestFont : public TPersistent {
    ZEL_CLASS(TTestFont, TPersistent)
public:
    String FName;
    Integer FSize = 10;
    TTestColors FStyle;
    static void Publish(TClassBuilder<TTestFont>& c) {
        c.Property<&TTestFont::FName>("Name");
        // The default has to agree with the initial value of FSize. A size of 10 is left out when
        // writing, and a reader then relies on the constructor having set it; with two different
        // numbers an omitted size would come back changed.
        c.Property<&TTestFont::FSize>("Size").Default(10);
        c.Property<&TTestFont::FStyle>("Style").Default(0);
    }
};

// Keeps its lines in a defined property, as a string list does.
class TTestLines : public TPersistent {
    ZEL_CLASS(TTestLines, TPersistent)
public:
    std::vector<String> Items;

protected:
    // The last argument tells the writer whether there is anything to store. An empty list
    // therefore leaves no Lines.Strings in the text, while a list holding one empty string counts
    // as data and is written as ('').
    void DefineProperties(TFiler* Filer) override {
        Filer->DefineProperty("Strings", TReaderProc::Bind<&TTestLines::ReadStrings>(this),
                              TWriterProc::Bind<&TTestLines::WriteStrings>(this), !Items.empty());
    }

private:
    // Old lines are cleared first, so the stream replaces the list and does not add to it.
    // EndOfList looks at the next tag without taking it, which is why ReadListEnd must still
    // consume the end mark; otherwise the next property name would be read from the wrong byte.
    void ReadStrings(TReader* Reader) {
        Reader->ReadListBegin();
        Items.clear();
        while (!Reader->EndOfList()) Items.push_back(Reader->ReadString());
        Reader->ReadListEnd();
    }
    // Mirrors ReadStrings: no count is stored, so the end mark is the sole sign of where the lines
    // stop.
    void WriteStrings(TWriter* Writer) {
        Writer->WriteListBegin();
        for (const String& s : Items) Writer->WriteString(s);
        Writer->WriteListEnd();
    }
};

// A collection item with a reference of its own. Link is published straight from the field, so the
// tests also cover a reference that is resolved inside a collection and stored without a setter.
class TTestItem : public TCollectionItem {
    ZEL_CLASS(TTestItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    String FCaption;
    Integer FWidth = 0;
    TComponent* FLink = nullptr;
    static void Publish(TClassBuilder<TTestItem>& c) {
        c.Property<&TTestItem::FCaption>("Caption");
        c.Property<&TTestItem::FWidth>("Width").Default(0);
        c.Property<&TTestItem::FLink>("Link");
    }
};

using TChangeEvent = TClosure<void(TObject* Sender, Integer Value)>;

// Carries one published property for each kind of value the tests stream: numbers, sets, strings,
// a variant, a reference, sub-objects, a collection and two events of different types. A fresh
// widget differs from its defaults in nothing, so its text holds just the line Items = <>.
class TTestWidget : public TComponent {
    ZEL_CLASS(TTestWidget, TComponent)
public:
    // The font, the lines and the collection are made here because their properties have no
    // setter: a reader can fill the existing objects but cannot supply new ones. The widget is
    // passed as the collection's owner and frees all three itself.
    explicit TTestWidget(TComponent* AOwner)
        : TComponent(AOwner),
          FFont(new TTestFont),
          FLines(new TTestLines),
          FItems(new TOwnedCollection(this, TTestItem::StaticClass())) {}
    ~TTestWidget() override {
        FItems->Free();
        FLines->Free();
        FFont->Free();
    }

    String FCaption;
    Integer FCount = 0;
    bool FEnabled = true;
    TTestColor FColor = tcRed;
    TTestColors FColors;
    double FRatio = 0;
    float FScale = 0;
    Currency FPrice;
    Int64 FBig = 0;
    WideString FWide;
    char FLetter = 0;
    Variant FValue;
    TNotifyEvent FOnClick;
    TChangeEvent FOnChange;

    TComponent* GetLink() const { return FLink; }
    // FreeNotification asks the linked component to report its destruction to this widget, which
    // lets Notification clear the pointer. The request made to an earlier link is not withdrawn;
    // it has no effect later, since Notification compares with the current link. Null just clears
    // the link.
    void SetLink(TComponent* Value) {
        FLink = Value;
        if (Value) Value->FreeNotification(this);
    }
    TTestFont* GetFont() const { return FFont; }
    TTestLines* GetLines() const { return FLines; }
    TCollection* GetItems() const { return FItems; }
    TTestItem* Item(Integer i) const { return static_cast<TTestItem*>(FItems->GetItems(i)); }

    static void Publish(TClassBuilder<TTestWidget>& c) {
        c.Property<&TTestWidget::FCaption>("Caption");
        c.Property<&TTestWidget::FCount>("Count").Default(0);
        // Here the default is true, so the text shows the property when it is False and omits it
        // otherwise. As with the other defaults, it must match the field's initial value for an
        // omitted property to read back correctly.
        c.Property<&TTestWidget::FEnabled>("Enabled").Default(true);
        c.Property<&TTestWidget::FColor>("Color").Default(tcRed);
        c.Property<&TTestWidget::FColors>("Colors").Default(0);
        // The properties from here to Wide declare no default, yet the expected text of a fresh
        // widget contains none of them: zero numbers and empty strings are left out as well.
        c.Property<&TTestWidget::FRatio>("Ratio");
        c.Property<&TTestWidget::FScale>("Scale");
        c.Property<&TTestWidget::FPrice>("Price");
        c.Property<&TTestWidget::FBig>("Big");
        c.Property<&TTestWidget::FWide>("Wide");
        c.Property<&TTestWidget::FLetter>("Letter").Default(0);
        c.Property<&TTestWidget::FValue>("Value");
        // Reading goes through SetLink and not straight to the field, so a link restored from a
        // stream also gets its free notification.
        c.Property<&TTestWidget::GetLink, &TTestWidget::SetLink>("Link");
        // Having a getter alone makes the property read-only as a whole: Font = nil is refused,
        // while Font.Name = 'Mono' reaches into the object the getter returns. Lines and Items
        // below work the same way.
        c.Property<&TTestWidget::GetFont>("Font");
        c.Property<&TTestWidget::GetLines>("Lines");
        c.Property<&TTestWidget::GetItems>("Items");
        c.Property<&TTestWidget::FOnClick>("OnClick");
        c.Property<&TTestWidget::FOnChange>("OnChange");
    }

protected:
    // Drops the link when its component goes away, so that neither a later write nor the Loaded
    // log follows a dead pointer. The removal of some other component leaves the link alone.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
    }
    // The loading flag is sampled before the inherited call, after which it may no longer be set.
    // The entry shows whether references were already resolved: Widget1>Panel2 means the link was
    // in place when Loaded ran, and a bare Widget1 would mean it was not.
    void Loaded() override {
        const bool loading = GetComponentState().Contains(csLoading);
        TComponent::Loaded();
        LoadLog.push_back(GetName() + (FLink ? ">" + FLink->GetName() : String()) + (loading ? "" : " (not loading)"));
    }

private:
    TComponent* FLink = nullptr;
    TTestFont* FFont;
    TTestLines* FLines;
    TOwnedCollection* FItems;
};

// A container: its children are the panels whose parent it is, as with controls.
class TTestPanel : public TComponent {
    ZEL_CLASS(TTestPanel, TComponent)
public:
    using TComponent::TComponent;
    // Destroying a panel detaches it on both sides but frees no child, since children belong to
    // their owner. The children's pointers are cleared directly because SetParentPanel would erase
    // from FControls while this loop is walking it.
    ~TTestPanel() override {
        SetParentPanel(nullptr);
        for (TTestPanel* c : FControls) c->FParentPanel = nullptr;
    }
    String FCaption;
    TTestPanel* GetParentPanel() const { return FParentPanel; }
    // Keeps the two sides in step: a panel stands in exactly one parent's list, or in none when
    // its parent is null. Returning early for the same parent matters, as removing and adding
    // again would move the panel to the end and change the stream order.
    void SetParentPanel(TTestPanel* Value) {
        if (FParentPanel == Value) return;
        if (FParentPanel) std::erase(FParentPanel->FControls, this);
        FParentPanel = Value;
        if (Value) Value->FControls.push_back(this);
    }
    const std::vector<TTestPanel*>& Controls() const { return FControls; }
    // This answer decides where the panel is streamed. With a parent it is written inside that
    // panel by GetChildren below; without one the root lists it among its own children. If both
    // lists had it, it would be written twice.
    bool HasParent() override { return FParentPanel != nullptr; }
    TComponent* GetParentComponent() override { return FParentPanel; }
    static void Publish(TClassBuilder<TTestPanel>& c) { c.Property<&TTestPanel::FCaption>("Caption"); }

protected:
    // A parent that is null or no panel is ignored, leaving the present parent as it is. A panel
    // placed directly under a TTestRoot thus keeps a null parent, which is what the root's
    // GetChildren looks for.
    void SetParentComponent(TComponent* Value) override {
        if (Value && Value->Is<TTestPanel>()) SetParentPanel(static_cast<TTestPanel*>(Value));
    }
    // Children owned by something other than Root are skipped, because they belong to another
    // form's stream even if they are shown in this panel.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override {
        for (TTestPanel* c : FControls)
            if (c->GetOwner() == Root) Proc(c);
    }
    // Order is clamped after the child has been taken out, so it is measured against the remaining
    // ones. With three children and an Order of 5, two remain, the position becomes 2 and the
    // child goes last. A component that is not in the list changes nothing.
    void SetChildOrder(TComponent* Child, Integer Order) override {
        auto it = std::find(FControls.begin(), FControls.end(), Child);
        if (it == FControls.end()) return;
        FControls.erase(it);
        FControls.insert(FControls.begin() + std::clamp<Integer>(Order, 0, static_cast<Integer>(FControls.size())),
                         static_cast<TTestPanel*>(Child));
    }

private:
    TTestPanel* FParentPanel = nullptr;
    std::vector<TTestPanel*> FControls;
};

// The streaming root, like a data module: its children are the components it owns that have no
// parent of their own.
class TTestRoot : public TComponent {
    ZEL_CLASS(TTestRoot, TComponent)
public:
    using TComponent::TComponent;
    Integer Clicks = 0;
    TObject* LastSender = nullptr;
    String FTitle;
    // Filled by the reader when a component called Widget1 is created, through the published field
    // below. It stays null for forms that have no such component.
    TTestWidget* FWidget1 = nullptr;
    void ButtonClick(TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }
    // Does nothing on purpose: what counts is its signature. It fits OnChange but not OnClick,
    // which lets a test name an existing method of the wrong type.
    void ValueChanged(TObject*, Integer) {}
    static void Publish(TClassBuilder<TTestRoot>& c) {
        c.Method<&TTestRoot::ButtonClick>("ButtonClick");
        c.Method<&TTestRoot::ValueChanged>("ValueChanged");
        c.Field<&TTestRoot::FWidget1>("Widget1");
        c.Property<&TTestRoot::FTitle>("Title");
    }

protected:
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (!GetComponents(i)->HasParent()) Proc(GetComponents(i));
    }
    void Loaded() override {
        TComponent::Loaded();
        LoadLog.push_back(GetName());
    }
};

// Imitations of the connection list and a connection: the list streams its connections as its
// children, and each connection stores its index arrays as defined lists of strings.
class TzelConnectionList;

// Tests a component whose parent is neither its owner nor a visual container. The form owns the
// connection, the list streams it, and the two index properties bypass the normal property format.
class TzelP2PConnection : public TComponent {
    ZEL_CLASS(TzelP2PConnection, TComponent)
public:
    using TComponent::TComponent;
    ~TzelP2PConnection() override;

    String FSourceProperty, FSourceEvent, FTargetProperty;
    // Three states are told apart: unassigned writes nothing, an empty array writes (), and a
    // filled array writes its elements.
    Variant FSourcePropertyIndex, FTargetPropertyIndex;

    TComponent* GetSource() const { return FSource; }
    void SetSource(TComponent* Value) {
        FSource = Value;
        if (Value) Value->FreeNotification(this);
    }
    TComponent* GetTarget() const { return FTarget; }
    void SetTarget(TComponent* Value) {
        FTarget = Value;
        if (Value) Value->FreeNotification(this);
    }
    TzelConnectionList* GetConnectionList() const { return FList; }
    void SetConnectionList(TzelConnectionList* Value);
    bool HasParent() override { return FList != nullptr; }
    TComponent* GetParentComponent() override;
    void ReadState(TReader* Reader) override;

    static void Publish(TClassBuilder<TzelP2PConnection>& c) {
        c.Property<&TzelP2PConnection::GetSource, &TzelP2PConnection::SetSource>("Source");
        c.Property<&TzelP2PConnection::GetTarget, &TzelP2PConnection::SetTarget>("Target");
        c.Property<&TzelP2PConnection::FSourceProperty>("SourceProperty");
        c.Property<&TzelP2PConnection::FSourceEvent>("SourceEvent");
        c.Property<&TzelP2PConnection::FTargetProperty>("TargetProperty");
        // Not stored as ordinary properties, because DefineProperties writes the same data under
        // the plural names. Without NotStored an array would have two forms in the stream.
        c.Property<&TzelP2PConnection::FSourcePropertyIndex>("SourcePropertyIndex").NotStored();
        c.Property<&TzelP2PConnection::FTargetPropertyIndex>("TargetPropertyIndex").NotStored();
    }

protected:
    // IsArray is the test for having data, and not the number of elements. An empty array
    // therefore survives the round trip as an empty list, and an unassigned index stays
    // unassigned.
    void DefineProperties(TFiler* Filer) override {
        TComponent::DefineProperties(Filer);
        Filer->DefineProperty("SourcePropertyIndexes", TReaderProc::Bind<&TzelP2PConnection::ReadSource>(this),
                              TWriterProc::Bind<&TzelP2PConnection::WriteSource>(this), FSourcePropertyIndex.IsArray());
        Filer->DefineProperty("TargetPropertyIndexes", TReaderProc::Bind<&TzelP2PConnection::ReadTarget>(this),
                              TWriterProc::Bind<&TzelP2PConnection::WriteTarget>(this), FTargetPropertyIndex.IsArray());
    }
    void SetParentComponent(TComponent* Value) override;
    // The two comparisons are independent since one component may be source and target at once;
    // both pointers must then be cleared.
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove) return;
        if (AComponent == FSource) FSource = nullptr;
        if (AComponent == FTarget) FTarget = nullptr;
    }

private:
    // Elements come back as strings whatever they were before writing. An empty list yields an
    // array without elements and not an unassigned variant, so writing it again gives () once
    // more.
    static Variant ReadIndexes(TReader* Reader) {
        std::vector<Variant> items;
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) items.emplace_back(Reader->ReadString());
        Reader->ReadListEnd();
        return Variant::ArrayOf(items);
    }
    // The high bound is inclusive, hence the <= in the loop: the array '5', 'abc' has the high
    // bound 1 and gives two strings. For an empty array the loop body does not run and just the
    // list marks are written. VarToStr makes text of each element, matching ReadIndexes.
    static void WriteIndexes(TWriter* Writer, const Variant& Value) {
        Writer->WriteListBegin();
        for (Integer i = 0; i <= Value.ArrayHighBound(1); ++i) Writer->WriteString(VarToStr(Value.GetElement({i})));
        Writer->WriteListEnd();
    }
    void ReadSource(TReader* Reader) { FSourcePropertyIndex = ReadIndexes(Reader); }
    void WriteSource(TWriter* Writer) { WriteIndexes(Writer, FSourcePropertyIndex); }
    void ReadTarget(TReader* Reader) { FTargetPropertyIndex = ReadIndexes(Reader); }
    void WriteTarget(TWriter* Writer) { WriteIndexes(Writer, FTargetPropertyIndex); }

    TComponent* FSource = nullptr;
    TComponent* FTarget = nullptr;
    TzelConnectionList* FList = nullptr;
};

// Holds its connections by pointer in stream order. The vector is changed by SetConnectionList
// alone, so each entry is a connection whose own list pointer leads back here.
class TzelConnectionList : public TComponent {
    ZEL_CLASS(TzelConnectionList, TComponent)
public:
    using TComponent::TComponent;
    // The loop ends because freeing a connection runs its destructor, which takes it out of
    // FConnections. Walking the vector with an iterator would not do, as each step shrinks it.
    // Connections owned by a form or by another root are destroyed here too.
    ~TzelConnectionList() override {
        while (!FConnections.empty()) FConnections.back()->Free();
    }
    std::vector<TzelP2PConnection*> FConnections;

protected:
    // Filters by owner as the panel does. A connection that joined the list but belongs to another
    // root is still a member, yet does not appear in this form's stream.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override {
        for (TzelP2PConnection* c : FConnections)
            if (c->GetOwner() == Root) Proc(c);
    }
};

// Leaves the list first, so that no dead pointer remains in it; the list's destructor depends on
// this to reach its end.
TzelP2PConnection::~TzelP2PConnection() {
    SetConnectionList(nullptr);
}

// Moves the connection from one list to another, appending it at the end of the new one; null
// takes it out of any list. The body stands after the list class because it needs that class to be
// complete.
void TzelP2PConnection::SetConnectionList(TzelConnectionList* Value) {
    if (FList == Value) return;
    if (FList) std::erase(FList->FConnections, this);
    FList = Value;
    if (FList) FList->FConnections.push_back(this);
}

TComponent* TzelP2PConnection::GetParentComponent() {
    return FList;
}

// The inherited call reads the properties first, then the connection joins the list it is nested
// in. Reading from any other parent leaves it outside a list.
void TzelP2PConnection::ReadState(TReader* Reader) {
    TComponent::ReadState(Reader);
    if (TComponent* parent = Reader->GetParent(); parent && parent->Is<TzelConnectionList>())
        SetConnectionList(static_cast<TzelConnectionList*>(parent));
}

// Ignored during loading, when ReadState does the joining with the reader's own parent. Outside
// loading, a parent that is a connection list is accepted and anything else has no effect.
void TzelP2PConnection::SetParentComponent(TComponent* Value) {
    if (!GetComponentState().Contains(csLoading) && Value && Value->Is<TzelConnectionList>())
        SetConnectionList(static_cast<TzelConnectionList*>(Value));
}

// ---------------------------------------------------------------------------------------------

class Streaming : public ::testing::Test {
protected:
    // The reader looks classes up by name, so they must be registered before any form is read. The
    // object count is taken last, so that whatever registration itself creates does not show up as
    // a leak in TearDown.
    void SetUp() override {
        RegisterClasses({TTestRoot::StaticClass(), TTestWidget::StaticClass(), TTestPanel::StaticClass(),
                         TzelConnectionList::StaticClass(), TzelP2PConnection::StaticClass()});
        LoadLog.clear();
        FLive = LiveObjectCount();
    }
    // Everything a test made is gone again: nothing leaked or stayed behind.
    void TearDown() override { EXPECT_EQ(LiveObjectCount(), FLive); }

    // The bytes are copied out because the stream's memory ends with this function.
    static std::vector<Byte> ToBinary(TComponent* Root) {
        TMemoryStream s;
        s.WriteComponent(Root);
        const auto* p = static_cast<const Byte*>(s.GetMemory());
        return {p, p + s.GetSize()};
    }
    // Writing leaves the position at the end, so it has to go back to 0 before reading. With a
    // null Root a new tree is made and the caller must free it; with a given one, that object is
    // filled and returned.
    static TComponent* FromBinary(const std::vector<Byte>& Data, TComponent* Root = nullptr) {
        TMemoryStream s;
        s.WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
        s.SetPosition(0);
        return s.ReadComponent(Root);
    }
    static String BinaryToText(const std::vector<Byte>& Data) {
        TMemoryStream in;
        in.WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
        in.SetPosition(0);
        TStringStream out;
        ObjectBinaryToText(&in, &out);
        return out.GetDataString();
    }
    static std::vector<Byte> TextToBinary(const String& Text) {
        TStringStream in(Text);
        TMemoryStream out;
        ObjectTextToBinary(&in, &out);
        const auto* p = static_cast<const Byte*>(out.GetMemory());
        return {p, p + out.GetSize()};
    }

    // The tree most tests use: every kind of property, children with a parent, references
    // forward and back, an event handler, a collection with references.
    static TTestRoot* MakeTree() {
        // The root owns all the others, so freeing it frees the tree. The order of creation is the
        // order in the stream, except that Panel2 has a parent and therefore moves inside Panel1,
        // ahead of Widget2.
        auto* root = new TTestRoot(nullptr);
        root->SetName("Root1");
        root->FTitle = "Main";
        auto* w1 = new TTestWidget(root);
        w1->SetName("Widget1");
        auto* p1 = new TTestPanel(root);
        p1->SetName("Panel1");
        p1->FCaption = "P1";
        auto* p2 = new TTestPanel(root);
        p2->SetName("Panel2");
        p2->FCaption = "P2";
        p2->SetParentPanel(p1);
        auto* w2 = new TTestWidget(root);
        w2->SetName("Widget2");
        w2->SetLink(root);
        // The design position packs two 16-bit halves: the low one is Left and the high one is
        // Top. 10 | (20 << 16) is written as Left = 10 and Top = 20.
        w2->SetDesignInfo(10 | (20 << 16));

        w1->FCaption = "It's a test";
        w1->FCount = 42;
        w1->FEnabled = false;
        w1->FColor = tcBlue;
        w1->FColors = {tcRed, tcBlue};
        w1->FRatio = 0.25;
        w1->FScale = 1.5f;
        w1->FPrice = Currency::FromDouble(12.34);
        // Too large for 32 bits, so the property cannot pass through an ordinary integer on its
        // way without losing its value.
        w1->FBig = 10000000000;
        w1->FWide = u"Gr\u00FC\u00DFe";
        w1->FLetter = 'x';
        w1->FValue = Variant(7);
        // Panel2 comes after Widget1 in the stream, so this reference cannot be resolved when it
        // is read and has to wait. The link of Widget2 to the root points the other way, at
        // something already known.
        w1->SetLink(p2);
        w1->GetFont()->FName = "Mono";
        w1->GetFont()->FSize = 12;
        w1->GetFont()->FStyle = {tcGreen};
        w1->GetLines()->Items = {"one", "two"};
        auto* a = static_cast<TTestItem*>(w1->GetItems()->Add());
        a->FCaption = "a";
        a->FWidth = 3;
        a->FLink = p1;
        // Only a caption is set on the second item. Its zero width and null link are left out,
        // which shows that defaults apply inside a collection too.
        static_cast<TTestItem*>(w1->GetItems()->Add())->FCaption = "b";
        w1->FOnClick = TNotifyEvent::Bind<&TTestRoot::ButtonClick>(root);
        return root;
    }

    std::size_t FLive = 0;
};

// The exact text of MakeTree. Suffixes keep number types apart: 1.5s is a single, and 123400c is a
// currency given in ten-thousandths, so 12.34 * 10000. Quotes are doubled, and characters outside
// ASCII stand as decimal codes, 252 and 223 in Wide. Widget2 has an empty collection, which is
// still written.
constexpr const char* TreeText = R"(object Root1: TTestRoot
  Title = 'Main'
  object Widget1: TTestWidget
    Caption = 'It''s a test'
    Count = 42
    Enabled = False
    Color = tcBlue
    Colors = [tcRed, tcBlue]
    Ratio = 0.25
    Scale = 1.5s
    Price = 123400c
    Big = 10000000000
    Wide = 'Gr'#252#223'e'
    Letter = 'x'
    Value = 7
    Link = Panel2
    Font.Name = 'Mono'
    Font.Size = 12
    Font.Style = [tcGreen]
    Lines.Strings = (
      'one'
      'two')
    Items = <
      item
        Caption = 'a'
        Width = 3
        Link = Panel1
      end
      item
        Caption = 'b'
      end>
    OnClick = ButtonClick
  end
  object Panel1: TTestPanel
    Caption = 'P1'
    object Panel2: TTestPanel
      Caption = 'P2'
    end
  end
  object Widget2: TTestWidget
    Link = Root1
    Items = <>
    Left = 10
    Top = 20
  end
end
)";

// Takes one tree through both forms and demands the same output again. Comparing what is written
// after reading catches a lost or altered property even if no line below checks it by name.
TEST_F(Streaming, TreeRoundTripsThroughBinaryAndText) {
    TTestRoot* original = MakeTree();
    const std::vector<Byte> binary = ToBinary(original);
    const String text = BinaryToText(binary);
    EXPECT_EQ(text, TreeText);
    // The text form reads back to the same text (the wide string comes back as UTF-8 bytes, so
    // the binary differs in that one value).
    EXPECT_EQ(BinaryToText(TextToBinary(text)), text);
    original->Free();

    // Read back from the binary form and from the text form: both write the same again.
    for (bool fromText : {false, true}) {
        SCOPED_TRACE(fromText ? "from text" : "from binary");
        // Emptied for each pass, as the log is shared and the second pass would otherwise see the
        // entries of the first.
        LoadLog.clear();
        auto* root = static_cast<TTestRoot*>(fromText ? ReadComponentFromText(text, nullptr) : FromBinary(binary));
        ASSERT_TRUE(root->Is<TTestRoot>());
        // Holds for the pass through text as well. Assigning a UTF-8 string to the WideString
        // property makes it wide again, so the component writes the original bytes even though the
        // converted binary differed.
        EXPECT_EQ(ToBinary(root), binary);
        EXPECT_EQ(WriteComponentToText(root), text);

        // Loaded ran once for each, in stream order, after the references were resolved.
        EXPECT_EQ(LoadLog, (std::vector<String>{"Root1", "Widget1>Panel2", "Widget2>Root1"}));
        auto* w1 = root->FWidget1;  // the published field was set by the name
        ASSERT_NE(w1, nullptr);
        auto* p1 = static_cast<TTestPanel*>(root->FindComponent("Panel1"));
        auto* p2 = static_cast<TTestPanel*>(root->FindComponent("Panel2"));
        ASSERT_NE(p2, nullptr);
        EXPECT_EQ(p2->GetOwner(), root);
        EXPECT_EQ(p2->GetParentPanel(), p1);
        EXPECT_EQ(w1->GetLink(), p2);
        EXPECT_EQ(w1->Item(0)->FLink, p1);
        EXPECT_EQ(w1->FWide, u"Gr\u00FC\u00DFe");
        EXPECT_EQ(w1->FPrice, Currency::FromDouble(12.34));
        EXPECT_EQ(w1->FBig, 10000000000);
        for (TComponent* c : {static_cast<TComponent*>(root), static_cast<TComponent*>(w1), static_cast<TComponent*>(p2)})
            EXPECT_FALSE(c->GetComponentState().Contains(csLoading) || c->GetComponentState().Contains(csReading));

        // The event handler was bound by name to the root's method.
        ASSERT_TRUE(w1->FOnClick.Assigned());
        // Calling the event proves that both halves of the binding are right: the code is
        // ButtonClick, and the object it runs on is the root just read, whose counter goes from 0
        // to 1.
        w1->FOnClick(w1);
        EXPECT_EQ(root->Clicks, 1);
        EXPECT_EQ(root->LastSender, w1);
        root->Free();
    }
}

TEST_F(Streaming, ConnectionListRendersItsConnectionsAsChildren) {
    auto* form = new TTestRoot(nullptr);
    form->SetName("Form1");
    auto* edit = new TTestWidget(form);
    edit->SetName("Edit1");
    auto* label = new TTestWidget(form);
    label->SetName("Label1");
    auto* list = new TzelConnectionList(form);
    list->SetName("ConnectionList1");
    auto* c = new TzelP2PConnection(form);
    c->SetName("P2PConnection1");
    c->SetConnectionList(list);
    c->SetSource(edit);
    c->SetTarget(label);
    c->FSourceProperty = "Text";
    c->FSourceEvent = "OnChange";
    c->FTargetProperty = "Caption";
    // Arrays without elements, to see them written as () and not dropped.
    c->FSourcePropertyIndex = Variant::ArrayOf({});
    c->FTargetPropertyIndex = Variant::ArrayOf({});
    auto* other = new TzelP2PConnection(new TTestRoot(nullptr));  // owned elsewhere: not written
    other->SetConnectionList(list);

    // The list alone, written as the form writes it.
    TMemoryStream binary;
    {
        TWriter writer(&binary, 4096);
        // References are written as names relative to this root. With form as the root, the source
        // is plain Edit1 even though the list is the component being written.
        writer.SetRoot(form);
        writer.WriteSignature();
        writer.WriteComponent(list);
        writer.FlushBuffer();
    }
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    EXPECT_EQ(text.GetDataString(), R"(object ConnectionList1: TzelConnectionList
  object P2PConnection1: TzelP2PConnection
    Source = Edit1
    Target = Label1
    SourceProperty = 'Text'
    SourceEvent = 'OnChange'
    TargetProperty = 'Caption'
    SourcePropertyIndexes = ()
    TargetPropertyIndexes = ()
  end
end
)");
    // Destroys the second root and with it the foreign connection, which takes itself out of the
    // list. From here on the list holds the one connection that the form owns.
    other->GetOwner()->Free();

    // The whole form reads back: the connection joins the list it is read in, with its lists.
    c->FSourcePropertyIndex = Variant::ArrayOf({Variant("5"), Variant("abc")});
    c->FTargetPropertyIndex = Variant();  // unassigned: not written at all
    const String formText = WriteComponentToText(form);
    // The four spaces are part of the check: they put the connection one level below the list,
    // which itself is one level below the form. At two spaces it would be a direct child of the
    // form.
    EXPECT_NE(formText.find("    object P2PConnection1: TzelP2PConnection\n"), String::npos) << formText;
    EXPECT_NE(formText.find("      SourcePropertyIndexes = (\n        '5'\n        'abc')\n"), String::npos) << formText;
    EXPECT_EQ(formText.find("TargetPropertyIndexes"), String::npos) << formText;
    form->Free();

    auto* read = static_cast<TTestRoot*>(ReadComponentFromText(formText, nullptr));
    auto* readList = static_cast<TzelConnectionList*>(read->FindComponent("ConnectionList1"));
    ASSERT_EQ(readList->FConnections.size(), 1u);
    TzelP2PConnection* rc = readList->FConnections[0];
    EXPECT_EQ(rc->GetOwner(), read);
    EXPECT_EQ(rc->GetSource(), read->FindComponent("Edit1"));
    // A high bound of 1 means two elements, counted from 0.
    EXPECT_EQ(rc->FSourcePropertyIndex.ArrayHighBound(1), 1);
    EXPECT_EQ(rc->FSourcePropertyIndex.GetElement({1}).AsString(), "abc");
    EXPECT_TRUE(rc->FTargetPropertyIndex.IsEmpty());
    EXPECT_EQ(WriteComponentToText(read), formText);
    read->Free();
}

TEST_F(Streaming, DefinedPropertiesAreWrittenOnlyWithData) {
    struct Case {
        std::vector<String> lines;
        Integer designInfo;
        const char* expected;  // the widget's lines between header and end
    };
    // The rows vary one thing at a time. No lines against a single empty line shows that it is the
    // number of lines that counts and not their content. 5 has a zero high half, so just Left
    // appears; 7 << 16 has a zero low half, so just Top does.
    const Case cases[] = {
        {{}, 0, "    Items = <>\n"},
        {{""}, 0, "    Lines.Strings = (\n      '')\n    Items = <>\n"},
        {{}, 5, "    Items = <>\n    Left = 5\n"},
        {{}, 7 << 16, "    Items = <>\n    Top = 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TTestRoot root(nullptr);
        root.SetName("R");
        auto* w = new TTestWidget(&root);
        w->SetName("W");
        w->GetLines()->Items = c.lines;
        w->SetDesignInfo(c.designInfo);
        EXPECT_EQ(WriteComponentToText(&root), String("object R: TTestRoot\n  object W: TTestWidget\n") + c.expected + "  end\nend\n");
        // And they read back into the same values.
        auto* back = static_cast<TTestRoot*>(ReadComponentFromText(WriteComponentToText(&root), nullptr));
        auto* bw = static_cast<TTestWidget*>(back->FindComponent("W"));
        EXPECT_EQ(bw->GetLines()->Items, c.lines);
        EXPECT_EQ(bw->GetDesignInfo(), c.designInfo);
        back->Free();
    }
}

String WidgetForm(const String& body) {
    return "object Root1: TTestRoot\n  object W: TTestWidget\n" + body + "  end\nend\n";
}

TEST_F(Streaming, EventHandlersAreBoundByNameWithTheirType) {
    auto* root = static_cast<TTestRoot*>(ReadComponentFromText(WidgetForm("    OnClick = ButtonClick\n"), nullptr));
    auto* w = static_cast<TTestWidget*>(root->FindComponent("W"));
    ASSERT_TRUE(w->FOnClick.Assigned());
    // The pointer is converted to TObject before it becomes untyped, because void pointers compare
    // by address alone and a conversion from another base could give a different one.
    EXPECT_EQ(w->FOnClick.Data(), static_cast<void*>(static_cast<TObject*>(root)));
    root->Free();

    struct Case {
        const char* body;
        const char* message;
    };
    // Four ways to fail: an unknown name, two existing methods with the signature of the other
    // event, and a number where a name belongs. ValueChanged takes an additional Integer, so
    // OnClick must not accept it.
    const Case bad[] = {
        {"    OnClick = NoSuchMethod\n", "Error reading W.OnClick: Method NoSuchMethod not found on line 3"},
        {"    OnClick = ValueChanged\n", "Error reading W.OnClick: Method ValueChanged does not match the type of event OnClick on line 3"},
        {"    OnChange = ButtonClick\n", "Error reading W.OnChange: Method ButtonClick does not match the type of event OnChange on line 3"},
        {"    OnClick = 5\n", "Error reading W.OnClick: Invalid property value on line 3"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.body);
        try {
            ReadComponentFromText(WidgetForm(c.body), nullptr);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// A reader whose OnFindMethod answers for names the root does not publish.
class TMethodFinder : public TObject {
public:
    void* Address = nullptr;
    bool ClearError = false;
    // error arrives set when the reader's own search has failed, and in other cases the handler
    // keeps out of the way. The address and the error flag are answered separately, which allows
    // an event to be left empty without being an error.
    void Find(TReader*, const String&, void*& address, bool& error) {
        if (error) {
            address = Address;
            error = !ClearError;
        }
    }
};

TEST_F(Streaming, FindMethodHandlerMayAnswerOrLeaveTheEventEmpty) {
    const std::vector<Byte> binary = TextToBinary(WidgetForm("    OnClick = Renamed\n"));
    // The published entry supplies a genuine code address, so that the handler can answer for the
    // unknown name Renamed with an existing method.
    const auto* click = TTestRoot::StaticClass()->FindPublishedMethod("ButtonClick");
    struct Case {
        void* address;
        bool clearError;
        bool fails, assigned;
    };
    const Case cases[] = {
        {nullptr, false, true, false},   // not found: an error
        {nullptr, true, false, false},   // the handler lets it pass: left unassigned
        {click->Code, true, false, true},  // the handler names another published method
        {reinterpret_cast<void*>(&LoadLog), true, true, false},  // not a method: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assigned);
        TMethodFinder finder;
        finder.Address = c.address;
        finder.ClearError = c.clearError;
        TMemoryStream s;
        s.WriteBuffer(binary.data(), static_cast<Integer>(binary.size()));
        s.SetPosition(0);
        // The small buffer makes the reader refill while it works, so names and values may lie
        // across a buffer boundary.
        TReader reader(&s, 64);
        reader.SetOnFindMethod(TFindMethodEvent::Bind<&TMethodFinder::Find>(&finder));
        if (c.fails) {
            EXPECT_THROW(reader.ReadRootComponent(nullptr), EReadError);
            continue;
        }
        TComponent* root = reader.ReadRootComponent(nullptr);
        EXPECT_EQ(static_cast<TTestWidget*>(root->FindComponent("W"))->FOnClick.Assigned(), c.assigned);
        root->Free();
    }
}

// Reads over existing objects. The pointers taken before reading must still be valid afterwards,
// as code elsewhere may hold on to a font or a collection.
TEST_F(Streaming, SubObjectsAndCollectionsAreFilledInPlace) {
    TTestRoot root(nullptr);
    root.SetName("Root1");
    auto* w = new TTestWidget(&root);
    w->SetName("W");
    TTestFont* font = w->GetFont();
    TCollection* items = w->GetItems();
    // Three items are present beforehand and the stream has one, so the final count tells
    // replacing, which gives 1, from adding, which would give 4. The item's index [4] does not
    // leave gaps: it ends up as item 0.
    items->Add();
    items->Add();
    items->Add();
    // Read into the existing root: the existing widget is the one of that name (inherited).
    ReadComponentFromText(
        "object Root1: TTestRoot\n"
        "  inherited W: TTestWidget\n"
        "    Font.Name = 'Serif'\n"
        "    Font.Style = []\n"
        "    Items = <\n"
        "      item [4]\n"
        "        Caption = 'x'\n"
        "      end>\n"
        "  end\n"
        "end\n",
        &root);
    EXPECT_EQ(root.GetComponentCount(), 1);
    EXPECT_EQ(w->GetFont(), font);
    EXPECT_EQ(font->FName, "Serif");
    // Size is not mentioned in the stream and keeps its value, although other properties of the
    // same font were read.
    EXPECT_EQ(font->FSize, 10);
    EXPECT_EQ(w->GetItems(), items);
    ASSERT_EQ(items->GetCount(), 1);  // a list with items replaces the old ones
    EXPECT_EQ(w->Item(0)->FCaption, "x");

    // An empty collection in the stream leaves the items as they are, as the library does.
    ReadComponentFromText("object Root1: TTestRoot\n  inherited W: TTestWidget\n    Items = <>\n  end\nend\n", &root);
    EXPECT_EQ(items->GetCount(), 1);
}

TEST_F(Streaming, VariantsAndNumbersKeepTheirValues) {
    struct Case {
        Variant value;
        const char* text;
    };
    // The texts must keep the type as well as the value. 2.0 has its decimal part so that it does
    // not return as an integer, -129 lies just below the 8-bit range, 1 << 40 needs 64 bits, and
    // #8364 is the decimal form of U+20AC. The last row nests an empty array inside another.
    const Case cases[] = {
        {Variant(-129), "-129"},
        {Variant(Int64{1} << 40), "1099511627776"},
        {Variant(0.1), "0.1"},
        {Variant(2.0), "2.0"},
        {Variant("s"), "'s'"},
        {Variant(u"w\u20AC"), "'w'#8364"},
        {Variant(true), "True"},
        {Variant::Null(), "Null"},
        {Variant::ArrayOf({Variant(1), Variant("a"), Variant::ArrayOf({})}), "(\n      1\n      'a'\n      ())"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTestRoot root(nullptr);
        root.SetName("Root1");
        auto* w = new TTestWidget(&root);
        w->SetName("W");
        w->FValue = c.value;
        const String text = WriteComponentToText(&root);
        EXPECT_EQ(text, WidgetForm(String("    Value = ") + c.text + "\n    Items = <>\n"));
        auto* back = static_cast<TTestRoot*>(ReadComponentFromText(text, nullptr));
        const Variant& v = static_cast<TTestWidget*>(back->FindComponent("W"))->FValue;
        // Null is compared by its own test, and SameValue is used for the other values.
        EXPECT_EQ(v.IsNull(), c.value.IsNull());
        if (!c.value.IsNull()) {
            EXPECT_TRUE(v.SameValue(c.value));
        }
        back->Free();
    }
    // What has no stream form is refused when written.
    TTestRoot root(nullptr);
    auto* w = new TTestWidget(&root);
    // A Null by itself can be stored, as the table shows, but as an element of an array it has no
    // form and the write must fail.
    w->FValue = Variant::ArrayOf({Variant::Null()});
    TMemoryStream s;
    EXPECT_THROW(s.WriteComponent(&root), EWriteError);
}

TEST_F(Streaming, MalformedFormsFailCleanlyNamingWhatAndWhere) {
    struct Case {
        const char* body;
        const char* message;
        bool classNotFound = false;
    };
    const Case cases[] = {
        {"    Bogus = 1\n", "Error reading W.Bogus: Property Bogus does not exist on line 3"},
        {"    Count = 'x'\n", "Error reading W.Count: Invalid property value on line 3"},
        {"    Count = 3000000000\n", "Error reading W.Count: Invalid property value on line 3"},
        {"    Color = tcPurple\n",
         "Error reading W.Color: tcPurple is not a value of TTestColor (tcRed, tcGreen, tcBlue) on line 3"},
        {"    Color = 7\n", "Error reading W.Color: 7 is not a value of TTestColor (tcRed, tcGreen, tcBlue) on line 3"},
        {"    Colors = [tcRed, tcNope]\n",
         "Error reading W.Colors: tcNope is not a value of TTestColor (tcRed, tcGreen, tcBlue) on line 3"},
        {"    Letter = 'ab'\n", "Error reading W.Letter: Invalid property value on line 3"},
        {"    Scale = 1E300\n", "Error reading W.Scale: Invalid property value on line 3"},
        {"    Font.Bogus = 1\n", "Error reading W.Font.Bogus: Property Font.Bogus does not exist on line 3"},
        {"    Caption.X = 1\n", "Error reading W.Caption.X: Property Caption does not hold an object on line 3"},
        {"    Font = nil\n", "Error reading W.Font: Property is read-only on line 3"},
        {"    Font = <>\n", "Error reading W.Font: Invalid property value on line 3"},
        {"    Items = <\n      item\n        Bogus = 1\n      end>\n",
         "Error reading W.Items[0].Bogus: Property Bogus does not exist on line 5"},
        {"    Link = Nowhere\n", "Error reading W.Link: Unresolved reference to component Nowhere on line 3"},
        {"    Link = W.Owner.X\n", "Error reading W.Link: Unresolved reference to component W.Owner.X on line 3"},
        {"    object C: TNoSuchClass\n    end\n", "Error reading C: Class TNoSuchClass not found on line 3", true},
        {"  end\n  object W: TTestWidget\n", "Error reading W: A component named W already exists on line 4"},
        {"    object 1: TTestPanel\n    end\n", "", false},  // not even an identifier: a parser error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const String text = WidgetForm(c.body);
        // Each form is read twice, once creating its root and once into an existing one, because
        // the cleanup differs: a created root must disappear, while an existing one must survive
        // with its old values.
        for (bool intoExisting : {false, true}) {
            TTestRoot existing(nullptr);
            existing.SetName("Existing");
            existing.FTitle = "Old";
            // Counted after the existing root is made, so that the comparison below covers just
            // what the failed read created.
            const std::size_t live = LiveObjectCount();
            try {
                ReadComponentFromText(text, intoExisting ? &existing : nullptr);
                ADD_FAILURE() << "no error";
            } catch (const EClassNotFound& e) {
                EXPECT_TRUE(c.classNotFound);
                EXPECT_EQ(e.Message(), c.message);
            } catch (const EReadError& e) {
                EXPECT_FALSE(c.classNotFound);
                EXPECT_EQ(e.Message(), c.message);
            } catch (const EParserError& e) {
                EXPECT_STREQ(c.message, "");
                EXPECT_NE(e.Message().find("on line 3"), String::npos) << e.Message();
            }
            // Nothing stays behind: the created components are gone, the root is as it was.
            EXPECT_EQ(LiveObjectCount(), live);
            EXPECT_EQ(existing.GetComponentCount(), 0);
            EXPECT_EQ(existing.GetName(), "Existing");
            EXPECT_EQ(existing.FTitle, "Old");
            EXPECT_FALSE(existing.GetComponentState().Contains(csLoading));
        }
    }
}

TEST_F(Streaming, ExistingRootGetsItsPropertiesBackAfterAFailure) {
    TTestRoot root(nullptr);
    root.SetName("Root1");
    root.FTitle = "Old";
    auto* w = new TTestWidget(&root);
    w->SetName("W");
    w->FCount = 1;
    w->GetFont()->FName = "Old";
    auto* p = static_cast<TTestItem*>(w->GetItems()->Add());
    p->FCaption = "p";
    auto* q = static_cast<TTestItem*>(w->GetItems()->Add());
    // The missing reference belongs to the last object and comes to light after the name, title,
    // count, font and items have been changed and X has been created. The failure therefore has a
    // whole form to undo and not merely one property.
    EXPECT_THROW(ReadComponentFromText("object Renamed: TTestRoot\n"
                                       "  Title = 'New'\n"
                                       "  inherited W: TTestWidget\n"
                                       "    Count = 2\n"
                                       "    Font.Name = 'New'\n"
                                       "    Items = <\n"
                                       "      item\n"
                                       "        Caption = 'new'\n"
                                       "      end>\n"
                                       "  end\n"
                                       "  object X: TTestWidget\n"
                                       "    Link = Missing\n"
                                       "  end\n"
                                       "end\n",
                                       &root),
                 EReadError);
    EXPECT_EQ(root.GetName(), "Root1");
    EXPECT_EQ(root.FTitle, "Old");
    EXPECT_EQ(w->FCount, 1);
    EXPECT_EQ(w->GetFont()->FName, "Old");
    ASSERT_EQ(w->GetItems()->GetCount(), 2);  // the very items it had
    EXPECT_EQ(w->Item(0), p);
    EXPECT_EQ(w->Item(1), q);
    EXPECT_EQ(p->FCaption, "p");
    EXPECT_EQ(root.GetComponentCount(), 1);
    // No loading or reading flag may remain on the widget, or it would go on behaving as if the
    // read had not ended.
    EXPECT_TRUE(w->GetComponentState().Empty());
}

TEST_F(Streaming, EveryTruncationOfAStreamFailsCleanly) {
    TTestRoot* tree = MakeTree();
    const std::vector<Byte> binary = ToBinary(tree);
    tree->Free();
    // Tries each length from 0 to one byte short of the whole, so the cut falls inside names,
    // values, lists and headers alike. The complete stream is left out because it would succeed.
    for (std::size_t n = 0; n < binary.size(); ++n) {
        SCOPED_TRACE(n);
        const std::vector<Byte> cut(binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(n));
        const std::size_t live = LiveObjectCount();
        EXPECT_THROW(FromBinary(cut), EReadError);
        EXPECT_THROW(BinaryToText(cut), EReadError);
        // Stops at the first leak. The count is wrong from then on, and carrying on would repeat
        // the same failure for the remaining lengths.
        ASSERT_EQ(LiveObjectCount(), live);
    }
}

TEST_F(Streaming, CorruptStreamsFailCleanly) {
    const std::vector<Byte> good = TextToBinary(WidgetForm("    Count = 5\n"));
    auto patched = [&](std::size_t at, Byte value) {
        std::vector<Byte> b = good;
        b.at(at) = value;
        return b;
    };
    // Signature, prefix "TTestRoot" "Root1" (16 bytes), then W's header; Count's tag follows
    // its name.
    const std::size_t countTag = std::search(good.begin(), good.end(), std::begin("Count") , std::end("Count") - 1) - good.begin() + 5;
    // Confirms that the computed index really is the value's type tag before the rows overwrite
    // it. The search leaves out the terminating zero of the literal, and adding 5 steps over the
    // letters of Count.
    ASSERT_EQ(good.at(countTag), vaInt8);
    // A variant property holding lists in lists, far deeper than any form.
    std::vector<Byte> deep(FilerSignature, FilerSignature + 4);
    // Builds the headers by hand: each name is preceded by its length, 9 for TTestRoot and 11 for
    // TTestWidget. The empty part adds a single zero byte, which ends the root's property list so
    // that the child can follow.
    for (const char* part : {"\x09TTestRoot", "\x01R", "", "\x0BTTestWidget", "\x01W", "\x05Value"})
        deep.insert(deep.end(), part, part + std::strlen(part) + (*part ? 0 : 1));
    // Opens 100000 lists and closes none. The reader has to answer with a read error before such
    // nesting can use up the stack.
    deep.insert(deep.end(), 100000, vaList);

    struct Case {
        const char* what;
        std::vector<Byte> data;
    };
    const Case cases[] = {
        {"signature", patched(0, 'X')},
        {"unknown tag", patched(countTag, 0x55)},
        {"string for an integer", patched(countTag, vaTrue)},
        {"nested without end", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t live = LiveObjectCount();
        EXPECT_THROW(FromBinary(c.data), EReadError);
        EXPECT_EQ(LiveObjectCount(), live);
    }
}

// Damaged bytes where a name or value belongs: the message says what and where, quotes a name
// that is no identifier with its other bytes as #<byte>, names the values an enumeration allows,
// and never carries a control character. The converter to text says where too.
TEST_F(Streaming, DamagedFormsAreReportedWithTheirPositionAndPrintably) {
    // The long caption serves two rows. It gives a falsified length byte enough data to swallow,
    // and its length of 300, or 0x012C, appears in the quoted bytes as ',' and #1, since a comma
    // is byte 44 or 0x2C.
    const String good = WidgetForm("    Count = 5\n    Color = tcBlue\n    Caption = '" + String(300, 'x') + "'\n");
    const std::vector<Byte> binary = TextToBinary(good);
    // Replaces the first match and shifts what follows when the lengths differ, so one wrong byte
    // or a whole value can be put in. A text that is not found is reported, as the row would
    // otherwise test undamaged data.
    auto patched = [&](std::string_view find, std::string_view replace) {
        const auto at = std::search(binary.begin(), binary.end(), find.begin(), find.end());
        EXPECT_NE(at, binary.end()) << find;
        std::vector<Byte> b(binary.begin(), at);
        b.insert(b.end(), replace.begin(), replace.end());
        b.insert(b.end(), at + static_cast<std::ptrdiff_t>(find.size()), binary.end());
        return b;
    };
    // Works on a view with its own length, because some of the data contains zero bytes and a
    // plain C string would end there.
    auto bytes = [](std::string_view s) { return std::vector<Byte>(s.begin(), s.end()); };
    struct Case {
        const char* what;
        std::vector<Byte> data;
        const char* message;  // reading it
        const char* converted;  // converting it to text; null: it converts
    };
    // The offsets follow from the layout. The signature takes 4 bytes, TTestRoot 10, Root1 6 and
    // the root's property end 1, so W's header starts at 21. Its class takes 12 bytes and its name
    // 2, which puts Count at 35; that property is 8 bytes long, so Color begins at 43. A message
    // gives the start of the header or property and not the damaged byte itself.
    const Case cases[] = {
        {"signature, then garbage", bytes(std::string_view("TPF0\x01\x02garbage", 13)),
         "Error reading #2: Stream read error at offset 4", "Invalid stream format at offset 4"},
        {"signature only", bytes("TPF0"), "Stream read error at offset 4", "Stream read error at offset 4"},
        {"a name's length byte", patched("\x01W", "\x0CW"),
         "Error reading 'W'#5'Count'#2#5#5'Co': 'W'#5'Count'#2#5#5'Co' is not a valid component name at offset 21",
         "Invalid stream format at offset 21"},
        {"a NUL in a property name", patched("\x05" "Count", std::string_view("\x05" "Co\0nt", 6)),
         "Error reading 'W.Co'#0'nt': Property 'Co'#0'nt' does not exist at offset 35",
         "Invalid stream format at offset 35"},
        {"a line break in a class name", patched("TTestWidget", "TTest\nidget"),
         "Error reading W: Class 'TTest'#10'idget' not found at offset 21",
         "Invalid stream format at offset 21"},
        {"an unknown enumeration value", patched("tcBlue", "tcBlux"),
         "Error reading W.Color: tcBlux is not a value of TTestColor (tcRed, tcGreen, tcBlue) at offset 43", nullptr},
        {"control bytes in an enumeration value", patched("tcBlue", "tc\x01\x7Fue"),
         "Error reading W.Color: 'tc'#1#127'ue' is not a value of TTestColor (tcRed, tcGreen, tcBlue) at offset 43",
         "Invalid property value at offset 43"},
        {"a class name's length byte, far past the name", patched("\x0BTTestWidget", "\xC8TTestWidget"),
         "Error reading xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx: "
         "Class 'TTestWidget'#1'W'#5'Count'#2#5#5'Color'#7#6'tcBlue'#7'Caption'#12','#1#0#0'xxxxxxxxxxxxxxxx'... not found at offset 21",
         "Invalid stream format at offset 21"},
        {"an enumeration ordinal", patched(std::string_view("\x07\x06tcBlue", 8), std::string_view("\x02\x09\0\0\0\0\0", 7)),
         "Error reading W.Color: 9 is not a value of TTestColor (tcRed, tcGreen, tcBlue) at offset 43", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The placeholder remains when the conversion raises nothing, which is what a null in the
        // table expects: an unknown enumeration name is still a valid name to the converter, which
        // does not know the type.
        std::string message, converted = "(converts)";
        try {
            FromBinary(c.data)->Free();
        } catch (const Exception& e) {
            message = e.Message();
        }
        try {
            BinaryToText(c.data);
        } catch (const Exception& e) {
            converted = e.Message();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(converted, c.converted ? c.converted : "(converts)");
        // Bytes are compared as unsigned. Where char is signed, a byte of 0x80 or more would be
        // negative and be mistaken for a control character.
        for (const std::string& m : {message, converted})
            EXPECT_TRUE(std::none_of(m.begin(), m.end(), [](char ch) { return static_cast<Byte>(ch) < ' '; })) << m;
    }

    // The text form names the line; Booleans are an enumeration too.
    const struct {
        const char* body;
        const char* message;
    } texts[] = {
        {"    Color = tcPurple\n", "Error reading W.Color: tcPurple is not a value of TTestColor (tcRed, tcGreen, tcBlue) on line 3"},
        {"    Enabled = Maybe\n", "Error reading W.Enabled: Maybe is not a value of Boolean (False, True) on line 3"},
        {"    Colors = [tcRed, tcNope]\n", "Error reading W.Colors: tcNope is not a value of TTestColor (tcRed, tcGreen, tcBlue) on line 3"},
        {"    Co\x01nt = 1\n", "Invalid character (#1) on line 3"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.body);
        std::string message;
        try {
            ReadComponentFromText(WidgetForm(t.body), nullptr)->Free();
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, t.message);
    }
}

// Skips unknown properties, as a host loading a form from a newer version would.
class TSkipper : public TObject {
public:
    std::vector<String> Messages;
    // Each message is recorded, but just the missing property is declared handled. Any other error
    // is passed on, so a wrong value still ends the read.
    void OnError(TReader*, const String& Message, bool& Handled) {
        Messages.push_back(Message);
        Handled = Message.find("does not exist") != String::npos;
    }
};

TEST_F(Streaming, ErrorHandlerMaySkipUnknownProperties) {
    // The unknown properties hold a list and an empty collection, so skipping means passing over a
    // whole nested value. Count and Caption follow them to show that the reader resumes at the
    // right byte.
    const std::vector<Byte> binary = TextToBinary(WidgetForm(
        "    Bogus = (\n      1\n      'x')\n    Count = 3\n    Extra.Deep = <>\n    Caption = 'after'\n"));
    TSkipper skipper;
    TMemoryStream s;
    s.WriteBuffer(binary.data(), static_cast<Integer>(binary.size()));
    s.SetPosition(0);
    TReader reader(&s, 16);
    reader.SetOnError(TReaderError::Bind<&TSkipper::OnError>(&skipper));
    TComponent* root = reader.ReadRootComponent(nullptr);
    auto* w = static_cast<TTestWidget*>(root->FindComponent("W"));
    EXPECT_EQ(w->FCount, 3);
    EXPECT_EQ(w->FCaption, "after");
    ASSERT_EQ(skipper.Messages.size(), 2u);
    // Searching backwards from position 0 finds the text at the very start or not at all. The
    // offset at the end of the message is deliberately left unchecked.
    EXPECT_EQ(skipper.Messages[0].rfind("Error reading W.Bogus: Property Bogus does not exist at offset ", 0), 0u);
    root->Free();

    // Not handled: the read fails as without a handler.
    skipper.Messages.clear();
    const std::vector<Byte> bad = TextToBinary(WidgetForm("    Count = 'x'\n"));
    TMemoryStream t;
    t.WriteBuffer(bad.data(), static_cast<Integer>(bad.size()));
    t.SetPosition(0);
    TReader other(&t, 16);
    other.SetOnError(TReaderError::Bind<&TSkipper::OnError>(&skipper));
    EXPECT_THROW(other.ReadRootComponent(nullptr), EReadError);
    // The handler was asked once and declined, so the exception comes after its answer and not in
    // place of it.
    EXPECT_EQ(skipper.Messages.size(), 1u);
}

// The reader's other events, each changing what gets made.
class TReaderHooks : public TObject {
public:
    TComponent* Made = nullptr;
    void FindClass(TReader*, const String& ClassName, TClass& ComponentClass) {
        if (ClassName == "TAlias") ComponentClass = TTestPanel::StaticClass();
    }
    // Takes over the creation of panels and leaves the component untouched for other classes,
    // which tells the reader to make those itself. The new panel gets the reader's owner, so it is
    // freed with the rest of the form.
    void Create(TReader* Reader, TClass ComponentClass, TComponent*& Component) {
        if (ComponentClass == TTestPanel::StaticClass()) Component = Made = new TTestPanel(Reader->GetOwner());
    }
    void SetName(TReader*, TComponent*, String& Name) {
        if (Name == "Old") Name = "New";
    }
    // Has to make the same change as SetName. If the component alone were renamed, the link to Old
    // would look for a name that no longer exists.
    void Reference(TReader*, String& Name) {
        if (Name == "Old") Name = "New";
    }
    // Stands in for an inherited component that the root does not have. It is given its owner and
    // name here, and the reader then fills it with the properties from the stream.
    void AncestorNotFound(TReader* Reader, const String& Name, TClass, TComponent*& Component) {
        Component = new TTestWidget(Reader->GetOwner());
        Component->SetName(Name);
    }
};

TEST_F(Streaming, ReaderEventsDecideClassesComponentsAndNames) {
    const std::vector<Byte> binary = TextToBinary(
        "object Root1: TTestRoot\n"
        "  object Old: TAlias\n"
        "  end\n"
        "  inherited Missing: TTestWidget\n"
        "    Link = Old\n"
        "  end\n"
        "end\n");
    TReaderHooks hooks;
    TMemoryStream s;
    s.WriteBuffer(binary.data(), static_cast<Integer>(binary.size()));
    s.SetPosition(0);
    TReader reader(&s, 4096);
    reader.SetOnFindComponentClass(TFindComponentClassEvent::Bind<&TReaderHooks::FindClass>(&hooks));
    reader.SetOnCreateComponent(TCreateComponentEvent::Bind<&TReaderHooks::Create>(&hooks));
    reader.SetOnSetName(TSetNameEvent::Bind<&TReaderHooks::SetName>(&hooks));
    reader.SetOnReferenceName(TReferenceNameEvent::Bind<&TReaderHooks::Reference>(&hooks));
    reader.SetOnAncestorNotFound(TAncestorNotFoundEvent::Bind<&TReaderHooks::AncestorNotFound>(&hooks));
    TComponent* root = reader.ReadRootComponent(nullptr);
    ASSERT_NE(hooks.Made, nullptr);
    EXPECT_EQ(root->FindComponent("New"), hooks.Made);
    auto* missing = static_cast<TTestWidget*>(root->FindComponent("Missing"));
    ASSERT_NE(missing, nullptr);
    // Ties the events together: the link was written as Old, became New by way of Reference, and
    // leads to the panel made by Create under the same new name.
    EXPECT_EQ(missing->GetLink(), hooks.Made);
    EXPECT_EQ(reader.GetRoot(), root);
    root->Free();
    // Without the events the class is unknown.
    s.SetPosition(0);
    TReader plain(&s, 4096);
    EXPECT_THROW(plain.ReadRootComponent(nullptr), EClassNotFound);
}

// Kept outside the test because the finder is a plain function and has no object in which to keep
// the form.
TComponent* OtherForm = nullptr;
TComponent* FindOtherForm(const String& Name) {
    return OtherForm && SameText(Name, OtherForm->GetName()) ? OtherForm : nullptr;
}

TEST_F(Streaming, ReferencesToOtherFormsGoThroughTheGlobalFinders) {
    TTestRoot other(nullptr);
    other.SetName("Other");
    auto* edit = new TTestWidget(&other);
    edit->SetName("Edit1");
    OtherForm = &other;
    TTestRoot root(nullptr);
    root.SetName("Root1");
    (new TTestWidget(&root))->SetName("W");
    // The target belongs to another root, so its name alone would be ambiguous. It is written with
    // the form in front, as Other.Edit1.
    static_cast<TTestWidget*>(root.FindComponent("W"))->SetLink(edit);
    const String text = WriteComponentToText(&root);
    EXPECT_EQ(text, WidgetForm("    Link = Other.Edit1\n    Items = <>\n"));
    root.FindComponent("W")->Free();

    EXPECT_THROW(ReadComponentFromText(text, nullptr), EReadError);  // nobody knows Other yet
    RegisterFindGlobalComponentProc(&FindOtherForm);
    TComponent* back = ReadComponentFromText(text, nullptr);
    // Registration is global, so the finder is removed as soon as the read is done and does not
    // answer for later tests. The pointer is likewise cleared before the form on the stack
    // disappears.
    UnregisterFindGlobalComponentProc(&FindOtherForm);
    EXPECT_EQ(static_cast<TTestWidget*>(back->FindComponent("W"))->GetLink(), edit);
    back->Free();
    OtherForm = nullptr;
}

TEST_F(Streaming, DescendentsStoreOnlyWhatDiffersFromTheAncestor) {
    auto make = [](const char* caption) {
        auto* root = new TTestRoot(nullptr);
        root->SetName("Form1");
        root->FTitle = "Same";
        auto* a = new TTestWidget(root);
        a->SetName("A");
        a->FCaption = caption;
        auto* b = new TTestWidget(root);
        b->SetName("B");
        b->FCaption = "unchanged";
        return root;
    };
    TTestRoot* ancestor = make("old");
    // Against the ancestor, the descendant has a new caption on A, an identical B and an
    // additional C. B and the equal title must therefore be absent from the result, A is marked
    // inherited, and C is written in full as a new object.
    TTestRoot* descendant = make("new");
    (new TTestWidget(descendant))->SetName("C");
    TMemoryStream binary;
    binary.WriteDescendent(descendant, ancestor);
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&binary, &text);
    EXPECT_EQ(text.GetDataString(),
              "inherited Form1: TTestRoot\n"
              "  inherited A: TTestWidget\n"
              "    Caption = 'new'\n"
              "  end\n"
              "  object C: TTestWidget\n"
              "    Items = <>\n"
              "  end\n"
              "end\n");
    // Reading it over a fresh instance of the ancestor gives the descendant.
    TTestRoot* fresh = make("old");
    binary.SetPosition(0);
    binary.ReadComponent(fresh);
    EXPECT_EQ(static_cast<TTestWidget*>(fresh->FindComponent("A"))->FCaption, "new");
    ASSERT_NE(fresh->FindComponent("C"), nullptr);
    // B was not in the stream, so this comparison also shows that reading left it as the ancestor
    // had it.
    EXPECT_EQ(WriteComponentToText(fresh), WriteComponentToText(descendant));
    for (TTestRoot* r : {ancestor, descendant, fresh}) r->Free();
}

TEST_F(Streaming, ResourcesWrapTheStream) {
    TTestRoot* tree = MakeTree();
    TMemoryStream res;
    res.WriteComponentRes("Tree1", tree);
    const auto* b = static_cast<const Byte*>(res.GetMemory());
    // The layout up to the size field: 0xFF and the 16-bit number 10 for RT_RCDATA, the name in
    // capitals with its closing zero, then two further bytes, 11 in all. The 4-byte size brings
    // the header to 15, which is where the component stream begins.
    const Byte header[] = {0xFF, 10, 0, 'T', 'R', 'E', 'E', '1', 0, 0x30, 0x10};
    ASSERT_GT(res.GetSize(), 15);
    EXPECT_EQ(std::memcmp(b, header, sizeof header), 0);
    Integer size = 0;
    // Copied byte by byte, since an offset of 11 is not aligned for an integer. The size counts
    // the component data alone, without the 15 bytes of header.
    std::memcpy(&size, b + sizeof header, 4);
    EXPECT_EQ(size, res.GetSize() - 15);
    EXPECT_EQ(std::memcmp(b + 15, "TPF0", 4), 0);
    const String text = WriteComponentToText(tree);
    tree->Free();

    res.SetPosition(0);
    TComponent* back = res.ReadComponentRes(nullptr);
    EXPECT_EQ(res.GetPosition(), res.GetSize());  // positioned after what was read
    EXPECT_EQ(WriteComponentToText(back), text);
    back->Free();

    // Through the resource table, as a module's form is found.
    RegisterResource(HInstance, "TREE1", RT_RCDATA, std::span<const Byte>(b + 15, static_cast<std::size_t>(size)));
    {
        // Asks for Tree1 while the table was given TREE1, so the lookup must ignore case. The
        // stream already starts at the component data and needs no resource header to be read
        // first.
        TResourceStream rs(HInstance, "Tree1", RT_RCDATA);
        back = rs.ReadComponent(nullptr);
    }
    EXPECT_EQ(WriteComponentToText(back), text);
    back->Free();

    TStringStream garbage("not a resource");
    EXPECT_THROW(garbage.ReadResHeader(), EInvalidImage);
    // A failed header check puts the position back, so a caller can still try the same data as
    // another format.
    EXPECT_EQ(garbage.GetPosition(), 0);
}

TEST_F(Streaming, ValuesHaveTheirTaggedForms) {
    struct Case {
        const char* what;
        void (*write)(TWriter&);
        std::vector<Byte> bytes;
        void (*check)(TReader&);
    };
    // Integers take the smallest tag that holds them: -5 fits one byte, 300 is 0x012C and takes
    // two, -70000 is 0xFFFEEE90 and takes four, low byte first. Floats are stored in ten bytes, so
    // 1.0 has the mantissa byte 0x80 and the exponent 0x3FFF. The wide string has a 4-byte count
    // of 16-bit units, and the prefix combines 0xF0 with two flag bits.
    const Case cases[] = {
        {"int8", [](TWriter& w) { w.WriteInteger(-5); }, {vaInt8, 0xFB}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -5); }},
        {"int16", [](TWriter& w) { w.WriteInteger(300); }, {vaInt16, 0x2C, 0x01}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), 300); }},
        {"int32", [](TWriter& w) { w.WriteInteger(-70000); }, {vaInt32, 0x90, 0xEE, 0xFE, 0xFF},
         [](TReader& r) { EXPECT_EQ(r.ReadInt64(), -70000); }},
        {"int64", [](TWriter& w) { w.WriteInt64(Int64{1} << 40); }, {vaInt64, 0, 0, 0, 0, 0, 1, 0, 0},
         [](TReader& r) { EXPECT_EQ(r.ReadInt64(), Int64{1} << 40); }},
        {"extended", [](TWriter& w) { w.WriteFloat(1.0); }, {vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), 1.0); }},
        {"extended fraction", [](TWriter& w) { w.WriteFloat(-0.1); }, {vaExtended, 0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0xBF},
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), -0.1); }},
        {"denormal", [](TWriter& w) { w.WriteFloat(5e-324); }, {vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B},
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), 5e-324); }},
        {"single", [](TWriter& w) { w.WriteSingle(1.5f); }, {vaSingle, 0, 0, 0xC0, 0x3F}, [](TReader& r) { EXPECT_EQ(r.ReadSingle(), 1.5f); }},
        {"currency", [](TWriter& w) { w.WriteCurrency(Currency{25000}); }, {vaCurrency, 0xA8, 0x61, 0, 0, 0, 0, 0, 0},
         [](TReader& r) { EXPECT_EQ(r.ReadCurrency().Scaled, 25000); }},
        {"date", [](TWriter& w) { w.WriteDate(2.0); }, {vaDate, 0, 0, 0, 0, 0, 0, 0, 0x40}, [](TReader& r) { EXPECT_EQ(r.ReadDate(), 2.0); }},
        {"string", [](TWriter& w) { w.WriteString("ab"); }, {vaString, 2, 'a', 'b'}, [](TReader& r) { EXPECT_EQ(r.ReadString(), "ab"); }},
        {"wide", [](TWriter& w) { w.WriteWideString(u"\u20AC"); }, {vaWString, 1, 0, 0, 0, 0xAC, 0x20},
         [](TReader& r) { EXPECT_EQ(r.ReadString(), "\xE2\x82\xAC"); }},
        {"ident", [](TWriter& w) { w.WriteIdent("alTop"); }, {vaIdent, 5, 'a', 'l', 'T', 'o', 'p'},
         [](TReader& r) { EXPECT_EQ(r.ReadIdent(), "alTop"); }},
        {"true ident", [](TWriter& w) { w.WriteIdent("TRUE"); }, {vaTrue}, [](TReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
        {"char", [](TWriter& w) { w.WriteChar('\xE9'); }, {vaString, 1, 0xE9}, [](TReader& r) { EXPECT_EQ(r.ReadChar(), '\xE9'); }},
        {"list", [](TWriter& w) { w.WriteListBegin(); w.WriteBoolean(false); w.WriteListEnd(); }, {vaList, vaFalse, vaNull},
         [](TReader& r) {
             r.ReadListBegin();
             // EndOfList must not consume anything: it is false before the Boolean, the Boolean
             // can still be read, and once it is true ReadListEnd takes the end mark.
             EXPECT_FALSE(r.EndOfList());
             EXPECT_FALSE(r.ReadBoolean());
             EXPECT_TRUE(r.EndOfList());
             r.ReadListEnd();
         }},
        {"prefix", [](TWriter& w) { w.WritePrefix({ffInherited, ffChildPos}, 3); }, {0xF3, vaInt8, 3},
         [](TReader& r) {
             TFilerFlags flags;
             Integer pos = 0;
             r.ReadPrefix(flags, pos);
             EXPECT_EQ(flags, (TFilerFlags{ffInherited, ffChildPos}));
             EXPECT_EQ(pos, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryStream s;
        {
            TWriter w(&s, 16);
            c.write(w);
            // The writer's position includes bytes still in its buffer. The stream itself has them
            // when the writer is destroyed at the end of this block, which is why the size is
            // checked outside it.
            EXPECT_EQ(w.GetPosition(), static_cast<Integer>(c.bytes.size()));
        }
        ASSERT_EQ(s.GetSize(), static_cast<Integer>(c.bytes.size()));
        EXPECT_EQ(std::memcmp(s.GetMemory(), c.bytes.data(), c.bytes.size()), 0);
        s.SetPosition(0);
        {
            TReader r(&s, 16);
            c.check(r);
            // The reader's position counts what was consumed and not what was buffered, so this
            // fails if a check leaves part of its value unread.
            EXPECT_EQ(r.GetPosition(), s.GetSize());
        }
        if (std::string_view(c.what) == "prefix") continue;  // a prefix is no value
        // CopyValue moves the value unchanged.
        s.SetPosition(0);
        TMemoryStream copy;
        {
            TReader r(&s, 16);
            TWriter w(&copy, 16);
            // Copies on the strength of the tag alone, without being told the type, and the result
            // must match byte for byte.
            r.CopyValue(&w);
        }
        ASSERT_EQ(copy.GetSize(), s.GetSize());
        EXPECT_EQ(std::memcmp(copy.GetMemory(), s.GetMemory(), c.bytes.size()), 0);
    }
    // Reading past the end, or the wrong kind, is a read error.
    TMemoryStream s;
    // A lone string tag with neither length nor text. As a string it runs into the end of the
    // stream; read again from 0 as an integer, it has the wrong tag.
    s.WriteBuffer("\x06", 1);
    s.SetPosition(0);
    TReader r(&s, 16);
    EXPECT_THROW(r.ReadString(), EReadError);
    r.SetPosition(0);
    EXPECT_THROW(r.ReadInteger(), EReadError);
}

// Left out of the fixture's registration, so that the registry test can start with a class nobody
// has registered.
class TRegOnly : public TTestPanel {
    ZEL_CLASS(TRegOnly, TTestPanel)
public:
    using TTestPanel::TTestPanel;
};

class TTestRoot2 : public TTestRoot {
    ZEL_CLASS(TTestRoot2, TTestRoot)
};

// Collects what ReadComponents hands over, as a designer's paste does.
class TPasteSink : public TObject {
public:
    std::vector<TComponent*> Got;
    void Add(TComponent* Component) { Got.push_back(Component); }
};

// A damaged clipboard fails naming where, and nothing of it is pasted.
TEST_F(Streaming, DamagedPastesSayWhere) {
    TTestRoot* tree = MakeTree();
    TMemoryStream clip;
    {
        TWriter w(&clip, 64);
        w.SetRoot(tree);
        w.WriteSignature();
        w.WriteComponent(tree->FindComponent("Widget1"));
        // Ends the sequence of components. ReadComponents has no count to go by and continues
        // until it meets this mark.
        w.WriteListEnd();
    }
    tree->Free();
    const auto* p = static_cast<const Byte*>(clip.GetMemory());
    const std::vector<Byte> good(p, p + clip.GetSize());
    std::vector<Byte> noSignature = good;
    noSignature[0] = 'X';
    // Loses exactly the end mark. The widget before it is complete, so the reader has already
    // built a component when the data runs out, and that component must go again.
    const std::vector<Byte> cut(good.begin(), good.end() - 1);
    const struct {
        const char* what;
        std::vector<Byte> data;
        String message;
    } cases[] = {
        {"no signature", noSignature, "Invalid stream format at offset 0"},
        {"no end of the list", cut, "Stream read error at offset " + IntToStr(static_cast<Int64>(cut.size()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTestRoot target(nullptr);
        TMemoryStream in;
        in.WriteBuffer(c.data.data(), static_cast<Integer>(c.data.size()));
        in.SetPosition(0);
        TReader r(&in, 64);
        try {
            r.ReadComponents(&target, &target, TReadComponentsProc());
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(target.GetComponentCount(), 0);
    }
}

TEST_F(Streaming, ComponentsArePastedAndChildrenCanBeIgnored) {
    TTestRoot* tree = MakeTree();
    // Two components, each with its own signature, as the clipboard holds them.
    TMemoryStream clip;
    {
        TWriter w(&clip, 64);
        w.SetRoot(tree);
        // Panel2 is not named here, since it is written as a child of Panel1. Widget1 comes first
        // although its link points into the second component, so the reference has to wait until
        // both have been read.
        for (const char* name : {"Widget1", "Panel1"}) {
            w.WriteSignature();
            w.WriteComponent(tree->FindComponent(name));
        }
        w.WriteListEnd();
    }
    TTestRoot target(nullptr);
    target.SetName("Target");
    auto* host = new TTestPanel(&target);
    host->SetName("Host");
    TPasteSink sink;
    clip.SetPosition(0);
    {
        TReader r(&clip, 64);
        // The owner and the parent are given separately: the components are named and freed with
        // target, while those at the top level are placed in host.
        r.ReadComponents(&target, host, TReadComponentsProc::Bind<&TPasteSink::Add>(&sink));
    }
    ASSERT_EQ(sink.Got.size(), 2u);
    auto* pasted = static_cast<TTestPanel*>(target.FindComponent("Panel1"));
    EXPECT_EQ(sink.Got[1], pasted);
    EXPECT_EQ(pasted->GetParentPanel(), host);  // the parent given, not the old one
    ASSERT_EQ(pasted->Controls().size(), 1u);    // with its own child
    // References are resolved among the new owner's components, handlers on the new root.
    auto* widget = static_cast<TTestWidget*>(sink.Got[0]);
    EXPECT_EQ(widget->GetLink(), target.FindComponent("Panel2"));
    // The handler was written by name, so it now belongs to the new root and no longer to the tree
    // it was copied from.
    EXPECT_EQ(widget->FOnClick.Data(), static_cast<void*>(static_cast<TObject*>(&target)));
    // Host, Widget1, Panel1 and Panel2. The child is owned by the target as well, not by the panel
    // it sits in.
    EXPECT_EQ(target.GetComponentCount(), 4);

    // A writer that ignores children writes the root alone; a reader that ignores them skips them.
    TMemoryStream alone;
    {
        TWriter w(&alone, 64);
        w.SetIgnoreChildren(true);
        w.WriteRootComponent(tree);
    }
    alone.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(&alone, &text);
    EXPECT_EQ(text.GetDataString(), "object Root1: TTestRoot\n  Title = 'Main'\nend\n");
    const std::vector<Byte> full = ToBinary(tree);
    TMemoryStream in;
    in.WriteBuffer(full.data(), static_cast<Integer>(full.size()));
    in.SetPosition(0);
    TReader r(&in, 64);
    // The stream is complete here, unlike the one above, so the reader itself has to leave the
    // children out and still deliver the root's own properties.
    r.SetIgnoreChildren(true);
    TComponent* root = r.ReadRootComponent(nullptr);
    EXPECT_EQ(root->GetComponentCount(), 0);
    EXPECT_EQ(static_cast<TTestRoot*>(root)->FTitle, "Main");
    root->Free();
    tree->Free();
}

// Works on the registry shared by the whole program and without the fixture, so it takes back each
// registration itself, and the order of its steps matters.
TEST(ClassRegistry, FindsRegisteredClassesByNameWithoutCase) {
    EXPECT_EQ(GetClass("TRegOnly"), nullptr);
    RegisterClass(TRegOnly::StaticClass());
    EXPECT_EQ(GetClass("tregonly"), TRegOnly::StaticClass());
    EXPECT_EQ(FindClass("TTestPanel"), TTestPanel::StaticClass());  // the ancestors come along
    RegisterClassAlias(TRegOnly::StaticClass(), "TOldName");
    EXPECT_EQ(FindClass("TOLDNAME"), TRegOnly::StaticClass());
    // Removing the class also removes the alias made for it; otherwise the old name would go on
    // leading to a class that is no longer registered.
    UnRegisterClass(TRegOnly::StaticClass());
    EXPECT_EQ(GetClass("TRegOnly"), nullptr);
    EXPECT_EQ(GetClass("TOldName"), nullptr);
    try {
        // Raises an error where GetClass returns null, so callers choose between the two by
        // whether a missing class is acceptable.
        FindClass("TRegOnly");
        ADD_FAILURE();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TRegOnly not found");
    }
    // Another class under a name that is taken is refused, and nothing of it is registered.
    RegisterClassAlias(TTestRoot::StaticClass(), "TTestRoot2");
    // The name already belongs to TTestRoot through the alias, so the class that really bears it
    // is refused, and the lookup afterwards must still give the first owner.
    EXPECT_THROW(RegisterClass(TTestRoot2::StaticClass()), EFilerError);
    EXPECT_EQ(GetClass("TTestRoot2"), TTestRoot::StaticClass());
    UnRegisterClass(TTestRoot::StaticClass());
    EXPECT_EQ(GetClass("TTestRoot2"), nullptr);
    EXPECT_THROW(RegisterClass(TStream::StaticClass()), EFilerError);  // not persistent
}

}  // namespace
