// The tree view's adapters: each walked against a live object, then where values cross between
// tree and adapter: the item identifier taken back by GetNode, the handle buffers, a listener's
// answers to OnCompare and OnEdited, the custom-draw state copy with PaintImages and DefaultDraw
// written back, and the node collection's properties that cannot be assigned.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters/zelcomctrls_treeview.h"
#include "control_walk.h"
#include "platform/imglist.h"
#include "unit_walk.h"

namespace {

using control_walk::CurrentHost;
using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

template <class T>
T* MakeTree(TSubject& s) {
    auto* tree = new T(&s.Owner);
    tree->SetParentWindow(CurrentHost);
    tree->SetBounds(0, 0, 120, 90);
    auto* images = new TCustomImageList(&s.Owner, 16, 16);
    TBitmap picture;
    picture.SetSize(16, 16);
    images->Add(&picture, nullptr);
    tree->SetImages(images);
    TTreeNodes* nodes = tree->GetItems();
    TTreeNode* parent = nodes->Add(nullptr, "B");
    nodes->AddChild(parent, "B1");
    nodes->Add(nullptr, "A");
    tree->SetSelected(parent);
    return tree;
}

void PaintTree(TCustomTreeView* Tree) {
    TBitmap target;
    target.SetSize(120, 90);
    Tree->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
}

template <class T>
void MakeTreeView(TSubject& s) {
    T* tree = MakeTree<T>(s);
    s.Object = tree;
    control_walk::FireWinControlEvents(s, tree);
    TTreeNode* parent = tree->GetItems()->GetFirstNode();
    for (const char* e : {"OnAdvancedCustomDraw", "OnAdvancedCustomDrawItem", "OnCustomDraw", "OnCustomDrawItem",
                          "OnGetImageIndex", "OnGetSelectedIndex"})
        s.Fire[e] = [tree] { PaintTree(tree); };
    s.Fire["OnChange"] = s.Fire["OnChanging"] = [tree] {
        TTreeNodes* nodes = tree->GetItems();
        tree->SetSelected(tree->GetSelected() == nodes->GetItem(2) ? nodes->GetItem(0) : nodes->GetItem(2));
    };
    s.Fire["OnCollapsed"] = s.Fire["OnCollapsing"] = [parent] {
        parent->Expand(false);
        parent->Collapse(false);
    };
    s.Fire["OnExpanded"] = s.Fire["OnExpanding"] = [parent] {
        parent->Collapse(false);
        parent->Expand(false);
    };
    s.Fire["OnCompare"] = [tree] { tree->AlphaSort(); };
    s.Fire["OnDeletion"] = [tree] { tree->GetItems()->Add(nullptr, "Gone")->Delete(); };
    s.Fire["OnEditing"] = s.Fire["OnEdited"] = [parent] {
        parent->EditText();
        parent->EndEdit(false);
    };
}

void MakeNodes(TSubject& s) { s.Object = MakeTree<TTreeView>(s)->GetItems(); }

// In the unit's registration order; the counts are the records each adapter adds of its own. The
// node's adapter is walked apart (below): its Delete frees the node the walk goes on with.
const TWalkCase WalkCases[] = {
    {"TTreeNodes", "TPersistentClassInfo", {4, 16, 1, 0}, MakeNodes},
    {"TCustomTreeView", "TWinControlClassInfo", {21, 10, 0, 16}, MakeTreeView<TCustomTreeView>},
    {"TTreeView", "TCustomTreeViewClassInfo", {0, 0, 0, 0}, MakeTreeView<TTreeView>},
};
const TWalkCase NodeCase{"TTreeNode", "TPersistentClassInfo", {24, 23, 1, 0}, nullptr};

class TreeViewUnit : public control_walk::HostedUnit {};
class TreeViewWalk : public TreeViewUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(TreeViewUnit, RegistersItsFourAdaptersInOneRun) {
    const TWalkCase All[] = {NodeCase, WalkCases[0], WalkCases[1], WalkCases[2]};
    unit_walk::ExpectRegisteredInOneRun(All);
}

TEST_P(TreeViewWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, TreeViewWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// The walk of the node's adapter: every property read (and written back), every method invoked on
// a node of its own, since some of them (Delete) take the node away.
TEST_F(TreeViewUnit, TheNodeAdapterHandlesEveryMemberItDescribes) {
    TSubject s;
    TTreeView* tree = MakeTree<TTreeView>(s);
    TTreeNode* node = tree->GetItems()->GetFirstNode();
    auto& a = AdapterOf(node);
    std::unique_ptr<TzelClassInfo, void (*)(TzelClassInfo*)> base(
        static_cast<TzelClassInfo*>(TzelClassRegistry::FindClassInfo("TPersistent")->Create()),
        [](TzelClassInfo* b) { b->Free(); });
    base->InitMetaData();
    const auto total = unit_walk::MemberCounts(a), inherited = unit_walk::MemberCounts(*base);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(total[k] - inherited[k], NodeCase.Own[k]) << "kind " << k;
    for (Integer i = 0; i < a.GetPropertyCount(); ++i) {
        TzelPropertyInfo* p = a.GetProperties(i);
        SCOPED_TRACE("property " + p->GetName());
        for (Integer k = 0; k < p->GetIndexCount(); ++k) p->GetIndexes(k)->SetValue(Variant(Integer(0)));
        const Variant value = a.GetProperty(p);
        if (!p->GetStyle().Contains(psWritable)) continue;
        ASSERT_NO_THROW(a.SetProperty(p, value));
        EXPECT_EQ(a.GetProperty(p), value);
    }
    for (Integer i = inherited[1]; i < a.GetMethodCount(); ++i) {
        const String name = a.GetMethods(i)->GetName();
        SCOPED_TRACE("method " + name);
        auto& fresh = AdapterOf(tree->GetItems()->AddChild(node, "Fresh"));
        TzelMethodInfo* m = fresh.FindMethod(name);
        for (Integer k = 0; k < m->GetArgCount(); ++k) m->GetArgs(k)->SetValue(Variant(""));
        try {
            fresh.InvokeMethod(m);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().find("not found!"), String::npos) << e.Message();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Values crossing

TEST_F(TreeViewUnit, AnItemIdReadFromANodeFindsItThroughTheCollectionsGetNode) {
    TSubject s;
    TTreeView* tree = MakeTree<TTreeView>(s);
    TTreeNode* node = tree->GetItems()->GetItem(1);
    const Variant id = Read(AdapterOf(node), "ItemId");
    TzelMethodInfo* m = Invoke(AdapterOf(tree->GetItems()), "GetNode", {id});
    EXPECT_EQ(m->GetResult().AsAddress(), reinterpret_cast<std::uintptr_t>(node));
    // A number no node has finds nothing, and is never read through.
    m = Invoke(AdapterOf(tree->GetItems()), "GetNode", {Variant(Integer(0x7FFF0000))});
    EXPECT_EQ(m->GetResult().AsAddress(), 0u);
}

TEST_F(TreeViewUnit, HandlesTravelInFourByteBuffersOneAddressPerMember) {
    TSubject s;
    TTreeView* tree = MakeTree<TTreeView>(s);
    auto& node = AdapterOf(tree->GetItems()->GetFirstNode());
    const HWND handle = tree->GetHandle();
    auto HandleAt = [](const Variant& v) { return *static_cast<const Cardinal*>(MemoryFromAddress(v.AsAddress(), 4)); };
    const Variant first = Read(node, "Handle"), second = Read(node, "Handle");
    EXPECT_EQ(first.AsAddress(), second.AsAddress());
    EXPECT_EQ(HandleAt(second), handle);
    const Variant viaMethod = Invoke(node, "GetHandle", {})->GetResult();
    EXPECT_EQ(Invoke(node, "GetHandle", {})->GetResult().AsAddress(), viaMethod.AsAddress());
    EXPECT_NE(viaMethod.AsAddress(), first.AsAddress());  // a buffer of its own
    EXPECT_EQ(HandleAt(viaMethod), handle);
    EXPECT_EQ(HandleAt(Read(AdapterOf(tree->GetItems()), "Handle")), handle);
    // The hit test answer: a 2-byte set.
    const TRect label = tree->GetItems()->GetFirstNode()->DisplayRect(true);
    const Variant hit = Invoke(AdapterOf(tree), "GetHitTestInfoAt", {Variant(label.Left + 2), Variant(label.Top + 2)})->GetResult();
    EXPECT_EQ(*static_cast<const Word*>(MemoryFromAddress(hit.AsAddress(), 2)), (THitTests{htOnItem, htOnLabel}.Bits()));
}

TEST_F(TreeViewUnit, ListenersAnswerOnCompareAndOnEdited) {
    TSubject s;
    TTreeView* tree = MakeTree<TTreeView>(s);
    auto& a = AdapterOf(tree);
    // Compare -1 for every pair: each node sorts before the one it is compared with.
    TEar compare(a, "OnCompare", [](TzelEventInfo* e) { e->GetArgs(4)->SetValue(Variant(Integer(-1))); });
    tree->AlphaSort(false);
    EXPECT_EQ(tree->GetItems()->GetFirstNode()->GetText(), "A");
    EXPECT_GT(compare.Heard, 0);
    // The text the listener puts in S becomes the caption.
    TEar edited(a, "OnEdited", [](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(2)->GetValue().AsString(), "B");
        e->GetArgs(2)->SetValue(Variant("Renamed"));
    });
    TTreeNode* node = tree->GetItems()->GetItem(1);
    ASSERT_EQ(node->GetText(), "B");
    ASSERT_TRUE(node->EditText());
    node->EndEdit(false);
    EXPECT_EQ(edited.Heard, 1);
    EXPECT_EQ(node->GetText(), "Renamed");
}

TEST_F(TreeViewUnit, AdvancedItemDrawingHandsACopyOfTheStateAndTakesPaintImagesAndDefaultDrawBack) {
    TSubject s;
    TTreeView* tree = MakeTree<TTreeView>(s);
    auto& a = AdapterOf(tree);
    std::uintptr_t stateAddress = 0;
    Word selectedState = 0;
    Integer imagesAsked = 0;
    TEar images(a, "OnGetImageIndex", [&](TzelEventInfo*) { ++imagesAsked; });
    TEar draw(a, "OnAdvancedCustomDrawItem", [&](TzelEventInfo* e) {
        auto* node = reinterpret_cast<TTreeNode*>(e->GetArgs(1)->GetValue().AsAddress());
        if (e->GetArgs(3)->GetValue().AsInteger() != cdPrePaint) return;
        stateAddress = e->GetArgs(2)->GetValue().AsAddress();
        if (node == tree->GetSelected()) selectedState = *static_cast<const Word*>(MemoryFromAddress(stateAddress, 2));
        e->GetArgs(4)->SetValue(Variant(false));                      // PaintImages
        if (node->GetText() == "A") e->GetArgs(5)->SetValue(Variant(false));  // DefaultDraw
    });
    tree->SetFocus();
    PaintTree(tree);
    EXPECT_EQ(selectedState, (TCustomDrawState{cdsSelected, cdsFocused}.Bits()));
    EXPECT_EQ(imagesAsked, 0);  // no images painted: no image index asked for
    EXPECT_THROW(MemoryFromAddress(stateAddress, 2), EInvalidPointer);  // the copy lived while the event ran
    // DefaultDraw false leaves A's row to the handler: nothing of it painted.
    TBitmap target;
    target.SetSize(120, 90);
    tree->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
    const TRect label = tree->GetItems()->GetItem(2)->DisplayRect(true);
    const TRect other = tree->GetItems()->GetItem(0)->DisplayRect(true);
    const Integer frame = (tree->GetWidth() - tree->GetClientWidth()) / 2;
    auto Inked = [&](const TRect& R) {
        Integer n = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x) n += SurfacePixel(target.Surface(), x + frame, y + frame) != 0xFFFFFF;
        return n;
    };
    EXPECT_EQ(Inked(label), 0);
    EXPECT_GT(Inked(other), 0);
}

TEST_F(TreeViewUnit, TheNodeCollectionHasNoWritableProperty) {
    TSubject s;
    auto& a = AdapterOf(MakeTree<TTreeView>(s)->GetItems());
    for (const char* name : {"Count", "Handle", "Owner"}) {
        SCOPED_TRACE(name);
        try {
            Write(a, name, {}, Variant(Integer(1)));
            ADD_FAILURE() << "assigned";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Property " + String(name) + " not found!");
        }
    }
    EXPECT_EQ(Read(a, "Count").AsInteger(), 3);
}

}  // namespace
