// The tree view driven as a program and a person would: the node operations with the events they
// fire, refused moves, the nodes saved and read back (text, file, form file), bad input, the mouse
// and the keys, label editing, and a node deleted by its own OnChange.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/imglist.h"
#include "platform/input.h"
#include "platform/streams.h"
#include "platform/textform.h"
#include "platform/typinfo.h"
#include "platform/visualunits.h"

namespace {

// Drives a tree view by code, mouse, keys and stored data, and judges it mostly by two plain
// forms: Shape, the tree in one line, and the log's Heard, the events in the order they came. The
// fixture makes a tree in a window of its own with a TTreeLog attached; LoadText fills it, Node
// finds a node by its caption, and Pass moves the virtual clock on and runs the messages. Tests
// that feed input run the pending messages before they look at the result. Many tests run a table
// of cases, some of which build on the state the case before left.
constexpr Word VK_F2 = VK_F1 + 1;

// Hears every event of a tree and writes it down as "Event:Node".
class TTreeLog : public TObject {
    ZEL_CLASS(TTreeLog, TObject)
public:
    // Compared as a whole, so the order and the number of events count as well. Tests clear it
    // after their own preparation, so that it holds what the step under test caused.
    std::vector<std::string> Heard;
    bool Refuse = false;   // the asking events say no
    String EditedTo;       // OnEdited puts this in place of the text, when set
    // Runs inside OnChange, once the event is noted, which lets a test delete the node while the
    // tree is still telling about it.
    std::function<void(TTreeNode*)> OnChangeDo;
    // A null node becomes "nil", so an event that comes without a node can be logged as well.
    static std::string Name(TTreeNode* N) { return N ? N->GetText() : "nil"; }
    void Note(const char* Event, TTreeNode* N) { Heard.push_back(std::string(Event) + ":" + Name(N)); }
    // The event is noted before the answer is given, so a refused question stands in the log too.
    // The other asking events work the same way.
    void Changing(TObject*, TTreeNode* N, bool& Allow) { Note("Changing", N), Allow = !Refuse; }
    void Change(TObject*, TTreeNode* N) {
        Note("Change", N);
        if (OnChangeDo) OnChangeDo(N);
    }
    void Expanding(TObject*, TTreeNode* N, bool& Allow) { Note("Expanding", N), Allow = !Refuse; }
    void Expanded(TObject*, TTreeNode* N) { Note("Expanded", N); }
    void Collapsing(TObject*, TTreeNode* N, bool& Allow) { Note("Collapsing", N), Allow = !Refuse; }
    void Collapsed(TObject*, TTreeNode* N) { Note("Collapsed", N); }
    void Deletion(TObject*, TTreeNode* N) { Note("Deletion", N); }
    void Editing(TObject*, TTreeNode* N, bool& Allow) { Note("Editing", N), Allow = !Refuse; }
    // The log keeps the text as the tree handed it over, before EditedTo replaces it: with "Apple"
    // typed and EditedTo set to "Pear", the entry reads "Edited:A=Apple" and the caption becomes
    // "Pear". An empty EditedTo leaves the text alone.
    void Edited(TObject*, TTreeNode* N, String& S) {
        Note("Edited", N);
        // Adds to the entry that Note has just pushed, so the two calls belong together in this
        // order.
        Heard.back() += "=" + S;
        if (!EditedTo.empty()) S = EditedTo;
    }
    // Orders by the text backwards.
    void Compare(TObject*, TTreeNode* A, TTreeNode* B, Integer, Integer& Result) {
        Result = -AnsiCompareText(A->GetText(), B->GetText());
    }
    // Binds the events that are merely listened to. Compare is left out because binding it changes
    // the order a sort gives; the sort case that needs it binds it itself. The handlers point to
    // this object, so it has to outlive the tree's use of them.
    void Attach(TCustomTreeView* T) {
        T->SetOnChanging(TTVChangingEvent::Bind<&TTreeLog::Changing>(this));
        T->SetOnChange(TTVChangedEvent::Bind<&TTreeLog::Change>(this));
        T->SetOnExpanding(TTVExpandingEvent::Bind<&TTreeLog::Expanding>(this));
        T->SetOnExpanded(TTVExpandedEvent::Bind<&TTreeLog::Expanded>(this));
        T->SetOnCollapsing(TTVCollapsingEvent::Bind<&TTreeLog::Collapsing>(this));
        T->SetOnCollapsed(TTVExpandedEvent::Bind<&TTreeLog::Collapsed>(this));
        T->SetOnDeletion(TTVExpandedEvent::Bind<&TTreeLog::Deletion>(this));
        T->SetOnEditing(TTVEditingEvent::Bind<&TTreeLog::Editing>(this));
        T->SetOnEdited(TTVEditedEvent::Bind<&TTreeLog::Edited>(this));
    }
};

// The tree in one line: siblings apart by blanks, children in brackets, "*" after an expanded node.
std::string Shape(TTreeNode* First) {
    // Walks the siblings from First and calls itself for the children of a node. The text
    // "A\n\tA1\n\tA2\nB\n" gives "A(A1 A2) B", and "A*(A1 A2) B" once A is open. A null First
    // gives an empty string, which is what an empty tree looks like.
    std::string S;
    for (TTreeNode* N = First; N; N = N->getNextSibling()) {
        if (!S.empty()) S += ' ';
        S += N->GetText();
        if (N->GetExpanded()) S += '*';
        if (N->getFirstChild()) S += "(" + Shape(N->getFirstChild()) + ")";
    }
    return S;
}

// A class of its own for the form file test, which needs a registered type to write a form from
// and read it into.
class TTreeForm : public TWinControl {
    ZEL_CLASS(TTreeForm, TWinControl)
public:
    explicit TTreeForm(TComponent* AOwner) : TWinControl(AOwner) {}
};

String TextOf(TCustomTreeView* Tree) {
    TStringStream Out("");
    Tree->SaveToStream(&Out);
    return Out.GetDataString();
}

// Replaces what the tree held: the tables load over the nodes of the case before. A line is a node
// and its leading tabs are its level, so "A\n\tA1\n" is A with the child A1.
void LoadText(TCustomTreeView* Tree, const String& Text) {
    TStringStream In(Text);
    Tree->LoadFromStream(&In);
}

// The members are public because the operation cases are functions that get the fixture by
// reference and reach its tree, log and helpers through it. The log is attached while the tree is
// still empty, so the loading of nodes may leave entries that a test clears before it compares the
// log.
class TreeViewTest : public ::testing::Test {
public:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(10, 10, 400, 300);
        Root->HandleNeeded();
        Tree = new TTreeView(Root);
        Tree->SetBounds(10, 10, 200, 160);
        Tree->SetParent(Root);
        Log.Attach(Tree);
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    // Goes through the whole tree, closed branches included, and returns the first node with this
    // caption, so the captions in a test's text should differ. Without a match it records a
    // failure and returns null, which a caller that goes straight on to a method of the node does
    // not check.
    TTreeNode* Node(const char* Text) {
        for (TTreeNode* N = Items()->GetFirstNode(); N; N = N->GetNext())
            if (N->GetText() == Text) return N;
        ADD_FAILURE() << "no node " << Text;
        return nullptr;
    }
    TTreeNodes* Items() { return Tree->GetItems(); }
    // The leading :: is needed, since this method hides the free function of the same name.
    std::string Shape() { return ::Shape(Items()->GetFirstNode()); }
    // The middle of a node's label, in the tree's client coordinates.
    TPoint LabelOf(TTreeNode* N) {
        // True asks for the rectangle of the label alone; false, used elsewhere, gives the whole
        // row. The point is worth asking for anew after nodes were opened, closed or scrolled, as
        // the rows move.
        const TRect R = N->DisplayRect(true);
        return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    }
    // The clock goes first and the messages after it, so that whatever came due in this time has
    // been handled on return.
    static void Pass(Integer Ms) {
        GetVirtualClock()->Advance(Ms);
        ProcessPendingMessages();
    }

public:
    TWinControl* Root = nullptr;
    TTreeView* Tree = nullptr;
    // Lives as long as the fixture, and so is still there for events that come while TearDown
    // frees the tree.
    TTreeLog Log;
};

// ---------------------------------------------------------------------------------------------
// Operations

TEST_F(TreeViewTest, OperationsChangeTheTreeAndFireTheirEventsInOrder) {
    using Op = std::function<void(TreeViewTest&)>;
    // Shape and Events are what must be found after Do. Events covers what came since the log was
    // last cleared, so a case that selects or expands in preparation clears the log before its
    // real step.
    struct TCase {
        const char* Name;
        Op Do;
        std::string Shape;
        std::vector<std::string> Events;
    };
    auto N = [](TreeViewTest& T, const char* S) { return T.Node(S); };
    // A case starts from A(A1 A2) B with A closed and nothing selected. The functions capture N by
    // reference, which holds because they are called while this test still runs.
    const TCase Cases[] = {
        {"Add after the last sibling", [&](TreeViewTest& T) { T.Items()->Add(N(T, "A1"), "X"); }, "A(A1 A2 X) B", {}},
        {"AddFirst", [&](TreeViewTest& T) { T.Items()->AddFirst(N(T, "A2"), "X"); }, "A(X A1 A2) B", {}},
        {"AddChild", [&](TreeViewTest& T) { T.Items()->AddChild(N(T, "B"), "X"); }, "A(A1 A2) B(X)", {}},
        {"AddChildFirst", [&](TreeViewTest& T) { T.Items()->AddChildFirst(N(T, "A"), "X"); }, "A(X A1 A2) B", {}},
        {"AddChild of nil is a top-level node", [&](TreeViewTest& T) { T.Items()->AddChild(nullptr, "X"); }, "A(A1 A2) B X", {}},
        {"Insert before", [&](TreeViewTest& T) { T.Items()->Insert(N(T, "A2"), "X"); }, "A(A1 X A2) B", {}},
        {"InsertObject keeps the data",
         [&](TreeViewTest& T) {
             // Only the address matters here. It is static so that the node's pointer stays valid
             // after the function has returned.
             static int Data;
             EXPECT_EQ(T.Items()->InsertObject(N(T, "A"), "X", &Data)->GetData(), &Data);
         },
         "X A(A1 A2) B", {}},
        {"MoveTo naAdd", [&](TreeViewTest& T) { N(T, "A1")->MoveTo(N(T, "B"), naAdd); }, "A(A2) B A1", {}},
        {"MoveTo naAddFirst", [&](TreeViewTest& T) { N(T, "B")->MoveTo(N(T, "A2"), naAddFirst); }, "A(B A1 A2)", {}},
        {"MoveTo naAddChild", [&](TreeViewTest& T) { N(T, "A")->MoveTo(N(T, "B"), naAddChild); }, "B(A(A1 A2))", {}},
        {"MoveTo naAddChildFirst", [&](TreeViewTest& T) { N(T, "B")->MoveTo(N(T, "A"), naAddChildFirst); }, "A(B A1 A2)", {}},
        {"MoveTo naInsert", [&](TreeViewTest& T) { N(T, "A2")->MoveTo(N(T, "A"), naInsert); }, "A2 A(A1) B", {}},
        {"the last child moved away takes the parent's button",
         [&](TreeViewTest& T) {
             // B is first put before A at the top level, giving B A(A1 A2). Then A1 and A2 go
             // under B one after the other, which leaves B(A1 A2) A and an A that must no longer
             // claim to have children.
             N(T, "B")->MoveTo(N(T, "A"), naAddFirst);
             N(T, "A1")->MoveTo(N(T, "B"), naAddChild);
             N(T, "A2")->MoveTo(N(T, "B"), naAddChild);
             EXPECT_FALSE(N(T, "A")->GetHasChildren());
         },
         "B(A1 A2) A", {}},
        {"Delete: the children first, then the node", [&](TreeViewTest& T) { N(T, "A")->Delete(); }, "B",
         {"Deletion:A2", "Deletion:A1", "Deletion:A"}},
        {"Delete through the collection", [&](TreeViewTest& T) { T.Items()->Delete(N(T, "A2")); }, "A(A1) B", {"Deletion:A2"}},
        {"Delete the selected node: the next sibling takes the selection",
         [&](TreeViewTest& T) {
             // Selecting A1 opens A, hence the star in the expected shape, and its events are
             // cleared away. The deletion then gives a Change without a Changing: the tree tells
             // about the selection it moved to A2 but does not ask.
             T.Tree->SetSelected(N(T, "A1"));
             T.Log.Heard.clear();
             N(T, "A1")->Delete();
             EXPECT_EQ(T.Tree->GetSelected(), N(T, "A2"));
         },
         "A*(A2) B", {"Deletion:A1", "Change:A2"}},
        {"Expand", [&](TreeViewTest& T) { N(T, "A")->Expand(false); }, "A*(A1 A2) B", {"Expanding:A", "Expanded:A"}},
        {"Expand refused",
         [&](TreeViewTest& T) {
             T.Log.Refuse = true;
             N(T, "A")->SetExpanded(true);
         },
         "A(A1 A2) B", {"Expanding:A"}},
        {"Expand a node without children does nothing", [&](TreeViewTest& T) { N(T, "B")->Expand(false); }, "A(A1 A2) B", {}},
        {"Collapse",
         [&](TreeViewTest& T) {
             N(T, "A")->Expand(false);
             T.Log.Heard.clear();
             N(T, "A")->Collapse(false);
         },
         "A(A1 A2) B", {"Collapsing:A", "Collapsed:A"}},
        {"Collapse refused",
         [&](TreeViewTest& T) {
             N(T, "A")->Expand(false);
             T.Log.Heard.clear();
             T.Log.Refuse = true;
             N(T, "A")->Collapse(false);
         },
         "A*(A1 A2) B", {"Collapsing:A"}},
        {"Collapse around the selection moves it to the collapsed node",
         [&](TreeViewTest& T) {
             T.Tree->SetSelected(N(T, "A2"));  // expands A to show it
             T.Log.Heard.clear();
             // The selection cannot stay on a row that disappears, so it goes to A between
             // Collapsing and Collapsed. As with a deletion, this move is told but not asked.
             N(T, "A")->Collapse(false);
             EXPECT_EQ(T.Tree->GetSelected(), N(T, "A"));
         },
         "A(A1 A2) B", {"Collapsing:A", "Change:A", "Collapsed:A"}},
        {"FullExpand", [&](TreeViewTest& T) { T.Tree->FullExpand(); }, "A*(A1 A2) B", {"Expanding:A", "Expanded:A"}},
        {"Selected by code asks and tells",
         [&](TreeViewTest& T) { T.Tree->SetSelected(N(T, "B")); }, "A(A1 A2) B", {"Changing:B", "Change:B"}},
        {"Selected refused",
         [&](TreeViewTest& T) {
             T.Log.Refuse = true;
             T.Tree->SetSelected(N(T, "B"));
             EXPECT_EQ(T.Tree->GetSelected(), nullptr);
         },
         "A(A1 A2) B", {"Changing:B"}},
        {"AlphaSort",
         [&](TreeViewTest& T) {
             // Puts nodes out of order on two levels, C A(A3 A1 A2) B, so the expected shape shows
             // that AlphaSort orders the children as well as the top level.
             T.Items()->AddChildFirst(N(T, "A"), "A3");
             T.Items()->AddFirst(N(T, "A"), "C");
             T.Tree->AlphaSort();
         },
         "A(A1 A2 A3) B C", {}},
        {"OnCompare orders the sort",
         [&](TreeViewTest& T) {
             // The handler stays bound after this case; the loop takes it off again before it
             // loads the next one.
             T.Tree->SetOnCompare(TTVCompareEvent::Bind<&TTreeLog::Compare>(&T.Log));
             T.Tree->AlphaSort();
         },
         "B A(A2 A1)", {}},
        {"CustomSort in the order of its own compare",
         [&](TreeViewTest& T) {
             // The last argument reaches the compare as Data. With -1 it turns the result round: A
             // against B compares below zero, becomes positive, and so B goes first.
             T.Tree->CustomSort([](TTreeNode* X, TTreeNode* Y, Integer Data) {
                 return Data * AnsiCompareText(X->GetText(), Y->GetText());
             }, -1);
         },
         "B A(A2 A1)", {}},
        {"SortType stText places added and renamed nodes",
         [&](TreeViewTest& T) {
             // Three things are put in their place at once: C, added first, ends up after B; A0
             // goes before the other children; and A1, renamed A9, moves behind A2.
             T.Tree->SetSortType(stText);
             T.Items()->AddFirst(N(T, "A"), "C");
             T.Items()->AddChild(N(T, "A"), "A0");
             N(T, "A1")->SetText("A9");
         },
         "A(A0 A2 A9) B C", {}},
        {"many added in an update are sorted once at its end",
         [&](TreeViewTest& T) {
             T.Tree->SetSortType(stText);
             T.Items()->BeginUpdate();
             for (const char* S : {"E", "D", "C"}) T.Items()->AddFirst(nullptr, S);
             // Inside the update the nodes still stand as they were added: each went to the front,
             // so E, D, C gives C D E before A. The sort takes place at EndUpdate.
             EXPECT_EQ(T.Shape(), "C D E A(A1 A2) B");
             T.Items()->EndUpdate();
         },
         "A(A1 A2) B C D E", {}},
        {"Clear", [&](TreeViewTest& T) { T.Items()->Clear(); }, "",
         {"Deletion:B", "Deletion:A2", "Deletion:A1", "Deletion:A"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The sort settings of the case before are taken off ahead of the load, as they would
        // reorder the text being loaded. The log is cleared after it, because replacing the old
        // nodes can fire events of its own.
        Tree->SetSortType(stNone);
        Tree->SetOnCompare(nullptr);
        LoadText(Tree, "A\n\tA1\n\tA2\nB\n");
        Log.Heard.clear();
        Log.Refuse = false;
        C.Do(*this);
        EXPECT_EQ(Shape(), C.Shape);
        EXPECT_EQ(Log.Heard, C.Events);
        // The number the collection keeps is compared with a walk over GetNext, so an operation
        // that links a node wrongly or miscounts is caught even if the shape looks right.
        EXPECT_EQ(Items()->GetCount(), [&] {
            Integer Count = 0;
            for (TTreeNode* It = Items()->GetFirstNode(); It; It = It->GetNext()) ++Count;
            return Count;
        }());
    }
}

TEST_F(TreeViewTest, RefusedMovesRaiseAndLeaveTheTreeAsItWas) {
    LoadText(Tree, "A\n\tA1\n\t\tA11\nB\n");
    // A second tree with a node of its own, for the calls that must refuse a node from elsewhere.
    TTreeView Other(nullptr);
    TTreeNode* Foreign = Other.GetItems()->Add(nullptr, "F");
    struct TCase {
        const char* Node;
        // A function rather than a node, so that the destination is looked up when its case runs.
        std::function<TTreeNode*()> Destination;
        TNodeAttachMode Mode;
        const char* Message;
    };
    // The second case is refused although A1 is named as a sibling and not as a parent: the
    // siblings of A1 are children of A, so A would land under itself. In the third case the node
    // is its own destination.
    const TCase Cases[] = {
        {"A", [&] { return Node("A11"); }, naAddChild, "Cannot move node 'A' under itself or one of its own descendants"},
        {"A", [&] { return Node("A1"); }, naAdd, "Cannot move node 'A' under itself or one of its own descendants"},
        {"A", [&] { return Node("A"); }, naAddChildFirst, "Cannot move node 'A' under itself or one of its own descendants"},
        {"A1", [&] { return Foreign; }, naAddChild, "Node 'F' belongs to another tree view"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Node) + " " + IntToStr(C.Mode));
        try {
            Node(C.Node)->MoveTo(C.Destination(), C.Mode);
            ADD_FAILURE() << "moved";
        } catch (const ETreeViewError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        EXPECT_EQ(Shape(), "A(A1(A11)) B");
    }
    // The other calls that take a node check its tree as well. Three of them would otherwise make
    // a foreign node the selected, drop target or top one.
    EXPECT_THROW(Items()->AddChild(Foreign, "X"), ETreeViewError);
    EXPECT_THROW(Tree->SetSelected(Foreign), ETreeViewError);
    EXPECT_THROW(Tree->SetDropTarget(Foreign), ETreeViewError);
    EXPECT_THROW(Tree->SetTopItem(Foreign), ETreeViewError);
    EXPECT_EQ(Tree->GetSelected(), nullptr);
    // Made for this collection but not added to it, so it has no place to be moved from. It has no
    // caption either, which is why the message names ''.
    TTreeNode Loose(Items());
    try {
        Loose.MoveTo(Node("A"), naAdd);
        ADD_FAILURE() << "moved";
    } catch (const ETreeViewError& E) {
        EXPECT_EQ(E.Message(), "Node '' stands in no tree");
    }
    // A, A1, A11 and B: neither the refused X nor the loose node may be counted.
    EXPECT_EQ(Items()->GetCount(), 4);
}

TEST_F(TreeViewTest, NavigationAndIdentity) {
    LoadText(Tree, "A\n\tA1\n\t\tA11\n\tA2\nB\n");
    TTreeNode *A = Node("A"), *A1 = Node("A1"), *A11 = Node("A11"), *A2 = Node("A2"), *B = Node("B");
    // Got is worked out while the table is built, before A is expanded below. The cases about
    // visible nodes therefore see a tree with all branches closed.
    struct TCase {
        const char* Name;
        TTreeNode* Got;
        TTreeNode* Expected;
    };
    const TCase Cases[] = {
        {"getFirstChild", A->getFirstChild(), A1},
        {"GetLastChild", A->GetLastChild(), A2},
        {"GetNext into the children", A1->GetNext(), A11},
        {"GetNext out of a subtree", A11->GetNext(), A2},
        {"GetNext at the end", B->GetNext(), nullptr},
        {"GetPrev to the deepest last", B->GetPrev(), A2},
        {"GetPrev to the parent", A1->GetPrev(), A},
        {"getNextSibling", A1->getNextSibling(), A2},
        {"getPrevSibling", A2->getPrevSibling(), A1},
        {"GetNextVisible skips a collapsed subtree", A->GetNextVisible(), B},
        {"GetPrevVisible skips a collapsed subtree", B->GetPrevVisible(), A},
        {"GetNextVisible of a hidden node", A1->GetNextVisible(), nullptr},
        {"GetNextChild", A->GetNextChild(A1), A2},
        {"GetPrevChild", A->GetPrevChild(A2), A1},
        {"GetNextChild of no child", A->GetNextChild(B), nullptr},
        {"Items by absolute index", Items()->GetItem(3), A2},
        {"Item of a node", A->GetItem(1), A2},
        {"GetNode of the item identifier", Items()->GetNode(A11->GetItemId()), A11},
        {"GetNode of a number never handed out", Items()->GetNode(reinterpret_cast<HTREEITEM>(0x12345678)), nullptr},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(C.Got, C.Expected);
    }
    // With A open its children become rows: A is followed by A1, and A2 by B. A1 itself stays
    // closed, so B's visible predecessor is A2.
    A->Expand(false);
    EXPECT_EQ(A->GetNextVisible(), A1);
    EXPECT_EQ(A2->GetNextVisible(), B);
    EXPECT_EQ(B->GetPrevVisible(), A2);
    // The parent may be any number of levels up: A is the parent of A1, which is the parent of
    // A11.
    EXPECT_TRUE(A11->HasAsParent(A));
    EXPECT_FALSE(A->HasAsParent(A11));
    // IndexOf looks among the direct children alone: A2 is the second of A, at index 1, while the
    // grandchild A11 gives -1.
    EXPECT_EQ(A->IndexOf(A2), 1);
    EXPECT_EQ(A->IndexOf(A11), -1);
    EXPECT_EQ(A2->GetAbsoluteIndex(), 3);
    // Levels count from 0 at the top, so A is 0, A1 is 1 and A11 is 2. Likewise a node's GetCount
    // takes its direct children, 2 for A, whereas the collection's count takes all 5 nodes.
    EXPECT_EQ(A11->GetLevel(), 2);
    EXPECT_EQ(A->GetCount(), 2);
    EXPECT_EQ(Items()->GetCount(), 5);
    // Both indexes lie one past the end, the nearest values that must be refused.
    EXPECT_THROW(A->GetItem(2), EListError);
    EXPECT_THROW(Items()->GetItem(5), EListError);
    // A deleted node's identifier finds nothing, and is never handed out again.
    const HTREEITEM Gone = A11->GetItemId();
    A11->Delete();
    EXPECT_EQ(Items()->GetNode(Gone), nullptr);
    EXPECT_NE(Items()->Add(nullptr, "C")->GetItemId(), Gone);
}

// ---------------------------------------------------------------------------------------------
// The nodes stored

TEST_F(TreeViewTest, TextFileStreamAndFormFileReadBackAsWritten) {
    const String Text = "Animals\n\tBirds\n\t\tOwl\n\tFish\nPlants\n\tTrees\n";
    LoadText(Tree, Text);
    EXPECT_EQ(Shape(), "Animals(Birds(Owl) Fish) Plants(Trees)");
    EXPECT_EQ(TextOf(Tree), Text);

    const String File = (std::filesystem::temp_directory_path() / "comctrls_treeview_test.txt").string();
    Tree->SaveToFile(File);
    TTreeView Copy(nullptr);
    Copy.LoadFromFile(File);
    std::filesystem::remove(File);
    EXPECT_EQ(TextOf(&Copy), Text);

    // The form file stores the nodes with their images and data as the binary Items.Data.
    InitializeVisualUnits();
    RegisterClass(TTreeForm::StaticClass());
    TTreeForm Form(nullptr);
    Form.SetName("Form1");
    auto* Stored = new TTreeView(&Form);
    Stored->SetName("Tree1");
    Stored->SetParent(&Form);
    // Copies the nodes from the fixture's tree. Their absolute indexes, used from here on, are
    // Animals 0, Birds 1, Owl 2, Fish 3, Plants 4 and Trees 5.
    Stored->GetItems()->Assign(Items());
    TTreeNodes* Nodes = Stored->GetItems();
    Nodes->GetItem(2)->SetImageIndex(3);
    Nodes->GetItem(2)->SetSelectedIndex(4);
    Nodes->GetItem(2)->SetStateIndex(1);
    // A number in the guise of a pointer: it is stored and compared but not followed.
    Nodes->GetItem(3)->SetData(reinterpret_cast<void*>(0x2A));
    Nodes->GetItem(5)->SetText(String(300, 'x'));  // longer than a length byte tells
    Stored->SetShowLines(false);
    Stored->SetIndent(25);
    Stored->SetReadOnly(true);
    Stored->SetChangeDelay(50);
    const String FormText = WriteComponentToText(&Form);
    EXPECT_NE(FormText.find("Items.Data = {"), String::npos) << FormText;
    TTreeForm Read(nullptr);
    ReadComponentFromText(FormText, &Read);
    // Equal texts mean that the properties and the binary node data both survived. The checks
    // after it look at the live tree, since a value lost in the first writing would be missing
    // from both texts.
    EXPECT_EQ(WriteComponentToText(&Read), FormText);
    auto* ReadTree = static_cast<TTreeView*>(Read.FindComponent("Tree1"));
    ASSERT_NE(ReadTree, nullptr);
    // Called with :: because the fixture's own Shape would describe Tree, not the stored or the
    // read one.
    EXPECT_EQ(::Shape(ReadTree->GetItems()->GetFirstNode()), ::Shape(Nodes->GetFirstNode()));
    TTreeNode* Owl = ReadTree->GetItems()->GetItem(2);
    EXPECT_EQ(Owl->GetImageIndex(), 3);
    EXPECT_EQ(Owl->GetSelectedIndex(), 4);
    EXPECT_EQ(Owl->GetStateIndex(), 1);
    EXPECT_EQ(ReadTree->GetItems()->GetItem(3)->GetData(), reinterpret_cast<void*>(0x2A));
    EXPECT_EQ(ReadTree->GetItems()->GetItem(5)->GetText(), String(300, 'x'));
    EXPECT_FALSE(ReadTree->GetShowLines());
    EXPECT_EQ(ReadTree->GetIndent(), 25);
    EXPECT_TRUE(ReadTree->GetReadOnly());
    EXPECT_EQ(ReadTree->GetChangeDelay(), 50);
}

TEST_F(TreeViewTest, BadTextIsRefusedAndLevelJumpsAreTakenInStride) {
    struct TCase {
        const char* Name;
        String Text;
        // Message tells the two kinds of case apart: null means the text is accepted and must give
        // Shape, anything else is the expected refusal.
        std::string Shape;  // empty: refused, the tree as it was
        const char* Message;
    };
    // In the first case A1 has three tabs but stands only one level below A. The byte order mark
    // is a literal apart from "A", because a hex escape would take the letter in as a further
    // digit. The NUL case passes its length, 6, as the text would otherwise end at the NUL.
    const TCase Cases[] = {
        {"a jump of levels makes a child", "A\n\t\t\tA1\n\tA2\n\t\tA21\n", "A(A1 A2(A21))", nullptr},
        {"a first line with tabs stands at the top", "\t\tA\nB\n", "A B", nullptr},
        {"CR LF, CR and no final break", "A\r\n\tA1\rB", "A(A1) B", nullptr},
        {"empty lines are left out", "A\n\n\tA1\n\n", "A(A1)", nullptr},
        {"a byte order mark is no text", "\xEF\xBB\xBF" "A\n", "A", nullptr},
        {"a NUL byte", String("A\nB\0C\n", 6), "", "Line 2 of the tree's text holds the control character #0"},
        {"an escape", "A\n\tB\x1B\n", "", "Line 2 of the tree's text holds the control character #27"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Loaded before each case, so a refused text can be seen to leave these nodes in place
        // rather than an empty or half-filled tree.
        LoadText(Tree, "Old\n\tKept\n");
        if (!C.Message) {
            LoadText(Tree, C.Text);
            EXPECT_EQ(Shape(), C.Shape);
            continue;
        }
        try {
            LoadText(Tree, C.Text);
            ADD_FAILURE() << "read";
        } catch (const ETreeViewError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        EXPECT_EQ(Shape(), "Old(Kept)");
    }
}

TEST_F(TreeViewTest, BadStoredNodesAreRefusedWithTheTreeAsItWas) {
    LoadText(Tree, "A\n\tA1\n");
    // What the collection writes, taken apart.
    struct TData : TTreeNodes {
        using TTreeNodes::ReadData;
        using TTreeNodes::WriteData;
    };
    TMemoryStream Written;
    (Items()->*(&TData::WriteData))(&Written);
    // A valid record of A with the child A1, 65 bytes long. The cases patch three of its fields,
    // four bytes each with the lowest first: the top-level count at byte 0, the size of the first
    // node at byte 4 and its number of children at byte 28.
    const std::string Good(static_cast<const char*>(Written.GetMemory()), static_cast<std::size_t>(Written.GetSize()));
    // Changes a copy of the good data in place, so the length stays 65. The place is not checked,
    // so At and the bytes given must lie inside the data.
    auto Patched = [&](std::size_t At, std::initializer_list<unsigned char> Bytes) {
        std::string S = Good;
        for (unsigned char B : Bytes) S[At++] = static_cast<char>(B);
        return S;
    };
    struct TCase {
        const char* Name;
        std::string Data;
        const char* Message;
    };
    // A count that is too high makes the reader go on past the last node: it stands at byte 65 and
    // needs the four bytes of a further size, hence the 69 in the messages. Cutting three bytes
    // off gives 62 where the last node needs 65.
    const TCase Cases[] = {
        {"cut short", Good.substr(0, Good.size() - 3), "The stored nodes end early: 62 bytes where 65 are needed"},
        {"a top-level count beyond the data", Patched(0, {0xFF, 0xFF, 0, 0}), "The stored nodes end early: 65 bytes where 69 are needed"},
        {"a negative count", Patched(0, {0xFF, 0xFF, 0xFF, 0xFF}), "The stored nodes give a bad number of nodes (-1)"},
        {"a node size below its fields", Patched(4, {3, 0, 0, 0}), "The stored node at byte 4 has a bad size (3)"},
        {"a child count beyond the data", Patched(28, {9, 0, 0, 0}), "The stored nodes end early: 65 bytes where 69 are needed"},
        {"a negative child count", Patched(28, {0xFF, 0xFF, 0xFF, 0xFF}), "The stored nodes give a bad number of nodes (-1)"},
        {"bytes after the last node", Good + "zz", "The stored nodes end at byte 65, before the data does (67 bytes)"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMemoryStream In;
        In.WriteBuffer(C.Data.data(), static_cast<Integer>(C.Data.size()));
        // Writing left the position at the end of the data, so without this the read would find
        // nothing.
        In.SetPosition(0);
        try {
            (Items()->*(&TData::ReadData))(&In);
            ADD_FAILURE() << "read";
        } catch (const ETreeViewError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        // The nodes that stood there are checked after each case, as data may turn out bad only
        // after part of it has been read.
        EXPECT_EQ(Shape(), "A(A1)");
    }
}

// ---------------------------------------------------------------------------------------------
// The mouse and the keys

TEST_F(TreeViewTest, TheMouseSelectsExpandsAndCollapses) {
    LoadText(Tree, "A\n\tA1\n\tA2\nB\n");
    const HWND Wnd = Tree->GetHandle();
    TTreeNode *A = Node("A"), *B = Node("B");
    // The log is not cleared in this test, so the list compared further down covers everything
    // from this click on.
    InputClick(Wnd, LabelOf(B));
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), B);
    EXPECT_TRUE(Tree->Focused());
    // The +/- button left of A's label opens it without selecting it.
    const TRect Row = A->DisplayRect(false), Label = A->DisplayRect(true);
    // Half an indent left of the label, in the middle of the column that holds the button. This
    // holds without images, which would stand between the two. The hit test on the next line
    // confirms the point before the click relies on it.
    const TPoint Button{Label.Left - Tree->GetIndent() / 2, (Row.Top + Row.Bottom) / 2};
    EXPECT_TRUE(Tree->GetHitTestInfoAt(Button.X, Button.Y).Contains(htOnButton));
    InputClick(Wnd, Button);
    ProcessPendingMessages();
    EXPECT_TRUE(A->GetExpanded());
    EXPECT_EQ(Tree->GetSelected(), B);
    // A double click on a label toggles the node.
    Pass(1000);
    InputDoubleClick(Wnd, LabelOf(A));
    ProcessPendingMessages();
    EXPECT_FALSE(A->GetExpanded());
    EXPECT_EQ(Tree->GetSelected(), A);
    // The double click on A first selects the node and then collapses it, so Changing:A and
    // Change:A stand before Collapsing:A. The click on the button gave its two expanding events
    // and no selection.
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"Changing:B", "Change:B", "Expanding:A", "Expanded:A", "Changing:A",
                                                   "Change:A", "Collapsing:A", "Collapsed:A"}));
    // Right of a label and below the last row there is no node.
    EXPECT_EQ(Tree->GetNodeAt(Label.Right + 5, Row.Top + 2), nullptr);
    EXPECT_TRUE(Tree->GetHitTestInfoAt(Label.Right + 5, Row.Top + 2).Contains(htOnRight));
    EXPECT_EQ(Tree->GetHitTestInfoAt(5, 150), THitTests{htNowhere});
    EXPECT_EQ(Tree->GetHitTestInfoAt(-1, 5), THitTests{htToLeft});
    // Right of a label a click selects only with RowSelect.
    const TPoint RightOfB{B->DisplayRect(true).Right + 30, LabelOf(B).Y};
    InputClick(Wnd, RightOfB);
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), A);
    Tree->SetRowSelect(true);
    Pass(1000);
    InputClick(Wnd, RightOfB);
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), B);
    // Back to A with RowSelect off, so that a right click on B that selects it can be told from
    // one that doesn't.
    Tree->SetRowSelect(false);
    Tree->SetSelected(A);
    // A right click selects only with RightClickSelect.
    InputClick(Wnd, LabelOf(B), TInputButton::Right);
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), A);
    Tree->SetRightClickSelect(true);
    InputClick(Wnd, LabelOf(B), TInputButton::Right);
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), B);
}

TEST_F(TreeViewTest, TheKeysWalkTheRowsAndOpenAndCloseNodes) {
    LoadText(Tree, "A\n\tA1\n\t\tA11\n\tA2\nB\nC\n");
    Tree->SetFocus();
    struct TCase {
        Word Key;
        const char* Selected;
        std::string Shape;
    };
    // The cases run on one tree without a reset, so their order matters. Right opens a closed node
    // and, pressed again, goes to its first child; Left goes to the parent and then closes it.
    // VK_SUBTRACT closes A but leaves the star at A1, which keeps its own state while hidden, so
    // after VK_ADD the rows of A1 are back as well.
    const TCase Cases[] = {
        {VK_DOWN, "A", "A(A1(A11) A2) B C"},  // the first key starts at the top
        {VK_RIGHT, "A", "A*(A1(A11) A2) B C"},
        {VK_RIGHT, "A1", "A*(A1(A11) A2) B C"},
        {VK_DOWN, "A2", "A*(A1(A11) A2) B C"},
        {VK_LEFT, "A", "A*(A1(A11) A2) B C"},
        {VK_LEFT, "A", "A(A1(A11) A2) B C"},
        {VK_END, "C", "A(A1(A11) A2) B C"},
        {VK_HOME, "A", "A(A1(A11) A2) B C"},
        {VK_MULTIPLY, "A", "A*(A1*(A11) A2) B C"},
        {VK_SUBTRACT, "A", "A(A1*(A11) A2) B C"},
        {VK_ADD, "A", "A*(A1*(A11) A2) B C"},
        {VK_NEXT, "C", "A*(A1*(A11) A2) B C"},
        {VK_UP, "B", "A*(A1*(A11) A2) B C"},
        {VK_PRIOR, "A", "A*(A1*(A11) A2) B C"},
        {'C', "C", "A*(A1*(A11) A2) B C"},  // a letter: the next row starting with it
        {'A', "A", "A*(A1*(A11) A2) B C"},  // round to the top
        {'A', "A1", "A*(A1*(A11) A2) B C"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(IntToStr(C.Key));
        InputKeyPress(C.Key);
        ProcessPendingMessages();
        // Stops the test if nothing is selected, since the next line uses the node.
        ASSERT_NE(Tree->GetSelected(), nullptr);
        EXPECT_EQ(Tree->GetSelected()->GetText(), C.Selected);
        EXPECT_EQ(Shape(), C.Shape);
    }
}

TEST_F(TreeViewTest, AutoExpandOpensTheSelectedNodeAndClosesTheOneLeft) {
    LoadText(Tree, "A\n\tA1\nB\n\tB1\n");
    Tree->SetAutoExpand(true);
    Tree->SetFocus();
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    EXPECT_EQ(Shape(), "A*(A1) B(B1)");
    // B is still closed, so it is the last visible row and End goes to it rather than to B1.
    // Selecting it opens B and closes A, the node left.
    InputKeyPress(VK_END);
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), Node("B"));
    EXPECT_EQ(Shape(), "A(A1) B*(B1)");
    InputKeyPress(VK_DOWN);  // into the child: its parent stays open
    ProcessPendingMessages();
    EXPECT_EQ(Shape(), "A(A1) B*(B1)");
}

TEST_F(TreeViewTest, ChangeDelayTellsTheLastSelectionOnceTheDelayIsOver) {
    LoadText(Tree, "A\nB\nC\n");
    Tree->SetChangeDelay(100);
    Tree->SetFocus();
    // Two presses without time passing between them: A is selected and then B. The tree asks about
    // both at once, but the delayed Change is given for B alone.
    InputKeyPress(VK_DOWN);
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"Changing:A", "Changing:B"}));
    // One millisecond short of the delay nothing may be told yet; the next one completes the 100.
    Pass(99);
    EXPECT_EQ(Log.Heard.size(), 2u);
    Pass(1);
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"Changing:A", "Changing:B", "Change:B"}));
    Pass(500);
    EXPECT_EQ(Log.Heard.size(), 3u);  // once
    EXPECT_THROW(Tree->SetChangeDelay(-1), EInvalidOperation);
}

TEST_F(TreeViewTest, ANodeDeletedByItsOwnOnChangeLeavesTheTreeSound) {
    LoadText(Tree, "A\nB\nC\n");
    TTreeNode* B = Node("B");
    // Deleting B moves the selection to C, which fires OnChange again and so calls this function a
    // second time. The test for the caption keeps it from deleting C too.
    Log.OnChangeDo = [&](TTreeNode* N) {
        if (N && N->GetText() == "B") N->Delete();
    };
    // With this on, selecting a node also means expanding it, which must not go wrong when the
    // node is gone after its event.
    Tree->SetAutoExpand(true);
    InputClick(Tree->GetHandle(), LabelOf(B));
    ProcessPendingMessages();
    EXPECT_EQ(Shape(), "A C");
    EXPECT_EQ(Tree->GetSelected(), Node("C"));
    EXPECT_EQ(Log.Heard, (std::vector<std::string>{"Changing:B", "Change:B", "Deletion:B", "Change:C"}));
    Log.OnChangeDo = nullptr;
    InputKeyPress(VK_UP);  // the tree goes on working
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetSelected(), Node("A"));
}

// ---------------------------------------------------------------------------------------------
// Label editing

TEST_F(TreeViewTest, LabelEditingRefusedCancelledAndAccepted) {
    LoadText(Tree, "A\nB\n");
    Tree->SetSelected(Node("A"));
    Tree->SetFocus();
    Log.Heard.clear();
    struct TCase {
        const char* Name;
        bool Refuse;
        bool ReadOnly;
        Word EndKey;
        const char* EditedTo;
        std::string Shape;
        std::vector<std::string> Events;
    };
    // The node being edited is captioned A in each case. The last case shows that the event gets
    // the typed text while the caption takes what the handler put in its place.
    const TCase Cases[] = {
        {"refused by OnEditing", true, false, VK_RETURN, "", "A B", {"Editing:A"}},
        {"read-only: not even asked", false, true, VK_RETURN, "", "A B", {}},
        {"Escape cancels", false, false, VK_ESCAPE, "", "A B", {"Editing:A"}},
        {"Enter accepts", false, false, VK_RETURN, "", "Apple B", {"Editing:A", "Edited:A=Apple"}},
        {"OnEdited's text becomes the caption", false, false, VK_RETURN, "Pear", "Pear B", {"Editing:A", "Edited:A=Apple"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // An accepted edit leaves another caption behind, so it is set back before the log is
        // cleared and the next case begins.
        Tree->GetSelected()->SetText("A");
        Log.Heard.clear();
        Log.Refuse = C.Refuse;
        Log.EditedTo = C.EditedTo;
        Tree->SetReadOnly(C.ReadOnly);
        InputKeyPress(VK_F2);
        ProcessPendingMessages();
        EXPECT_EQ(Tree->IsEditing(), !C.Refuse && !C.ReadOnly);
        // The typed word replaces the old caption, giving "Apple" and not "AApple". Where no edit
        // was opened the same keys go to the tree, and as none of the letters begins the other
        // row, B, the selection stays on A for the next case.
        InputTypeText("Apple");
        InputKeyPress(C.EndKey);
        ProcessPendingMessages();
        EXPECT_FALSE(Tree->IsEditing());
        EXPECT_EQ(Shape(), C.Shape);
        EXPECT_EQ(Log.Heard, C.Events);
        EXPECT_TRUE(Tree->Focused());
    }
}

TEST_F(TreeViewTest, ASlowSecondClickOnTheSelectedLabelEditsIt) {
    LoadText(Tree, "A\nB\n");
    const HWND Wnd = Tree->GetHandle();
    InputClick(Wnd, LabelOf(Node("B")));
    ProcessPendingMessages();
    // Long enough that the next click counts as a single one and not as the second half of a
    // double click.
    Pass(1000);
    InputClick(Wnd, LabelOf(Node("B")));
    ProcessPendingMessages();
    EXPECT_FALSE(Tree->IsEditing());  // not before a double click could still come
    Pass(static_cast<Integer>(GetDoubleClickTime()));
    EXPECT_TRUE(Tree->IsEditing());
    // Deleting the node being edited ends the edit without a word.
    Node("B")->Delete();
    EXPECT_FALSE(Tree->IsEditing());
    EXPECT_EQ(Log.Heard.back(), "Change:A");
    // EditText and EndEdit by code.
    EXPECT_TRUE(Node("A")->EditText());
    InputTypeText("Z");
    ProcessPendingMessages();
    // False means that the edit is not cancelled, so the typed "Z" becomes the caption.
    Node("A")->EndEdit(false);
    EXPECT_EQ(Shape(), "Z");
}

}  // namespace

namespace {

TEST_F(TreeViewTest, ATallOrWideTreeGetsScrollBarsAndScrollsToWhatIsMadeVisible) {
    // Measured while the tree is empty and has no scroll bars, as the size to compare with later.
    const Integer FullWidth = Tree->GetClientWidth();
    const Integer FullHeight = Tree->GetClientHeight();
    Items()->BeginUpdate();
    for (int I = 0; I < 40; ++I) Items()->Add(nullptr, "Node " + IntToStr(I));
    Items()->EndUpdate();
    EXPECT_LT(Tree->GetClientWidth(), FullWidth);  // the vertical bar took its room
    EXPECT_EQ(Tree->GetClientHeight(), FullHeight);
    TTreeNode* Last = Items()->GetItem(39);
    // A row out of sight may give either an empty rectangle or one below the client area, and both
    // are accepted.
    EXPECT_TRUE(IsRectEmpty(Last->DisplayRect(false)) || Last->DisplayRect(false).Top >= Tree->GetClientHeight());
    Last->MakeVisible();
    EXPECT_LE(Last->DisplayRect(false).Bottom, Tree->GetClientHeight());
    EXPECT_NE(Tree->GetTopItem(), Items()->GetFirstNode());
    Tree->SetTopItem(Items()->GetItem(2));
    EXPECT_EQ(Tree->GetTopItem(), Items()->GetItem(2));
    // An edit has to be open for the wheel to end, so the test stops here if none came up. One
    // notch then moves the top row from 2 to 5.
    ASSERT_TRUE(Items()->GetItem(3)->EditText());
    InputWheel(Tree->ClientToScreen({20, 20}), -WHEEL_DELTA);
    ProcessPendingMessages();
    EXPECT_EQ(Tree->GetTopItem(), Items()->GetItem(5));  // three rows a notch
    EXPECT_FALSE(Tree->IsEditing());                      // scrolling ends an edit (accepting it)
    // A label wider than the client area brings the horizontal bar.
    Items()->Clear();
    EXPECT_EQ(Tree->GetClientWidth(), FullWidth);
    Items()->Add(nullptr, String(80, 'W'));
    ProcessPendingMessages();  // by the next paint
    EXPECT_LT(Tree->GetClientHeight(), FullHeight);
}

TEST_F(TreeViewTest, DropTargetFocusedSelectedAndCutStates) {
    LoadText(Tree, "A\nB\n");
    TTreeNode *A = Node("A"), *B = Node("B");
    // There is one drop target to a tree: naming A takes the mark from B without B being touched.
    B->SetDropTarget(true);
    EXPECT_EQ(Tree->GetDropTarget(), B);
    A->SetDropTarget(true);
    EXPECT_FALSE(B->GetDropTarget());
    // The focused node and the selected one are the same here, so giving A the focus selects it.
    A->SetFocused(true);
    EXPECT_TRUE(A->GetSelected());
    EXPECT_EQ(Tree->GetSelected(), A);
    B->SetCut(true);
    EXPECT_TRUE(B->GetCut());
    B->SetSelected(true);
    A->SetSelected(false);  // not the selected one: nothing changes
    EXPECT_EQ(Tree->GetSelected(), B);
    // Deleting the drop target clears it.
    A->Delete();
    EXPECT_EQ(Tree->GetDropTarget(), nullptr);
    EXPECT_THROW(Tree->SetIndent(0), EInvalidOperation);
    // The refused 0 leaves the indent at the 19 it started with.
    EXPECT_EQ(Tree->GetIndent(), 19);
}

}  // namespace

namespace {

TEST(TreeViewPublish, TheReadyTreePublishesWhatTheLibraryPublishesForIt) {
    auto Published = [](TClass Class) {
        std::set<std::string> Names;
        for (const TPropInfo* P : GetPropInfos(Class)) Names.insert(P->Name);
        return Names;
    };
    // The list below adds to TWinControl's names, and names found in both count once. As the sets
    // must be equal, a property published beyond the list fails the test too.
    std::set<std::string> Expected = Published(TWinControl::StaticClass());
    std::istringstream In(
        "Align Anchors AutoExpand BiDiMode BorderStyle BorderWidth ChangeDelay Color Ctl3D Constraints DragKind "
        "DragCursor DragMode Enabled Font HideSelection HotTrack Images Indent ParentBiDiMode ParentColor ParentCtl3D "
        "ParentFont ParentShowHint PopupMenu ReadOnly RightClickSelect RowSelect ShowButtons ShowHint ShowLines "
        "ShowRoot SortType StateImages TabOrder TabStop ToolTips Visible Items OnAdvancedCustomDraw "
        "OnAdvancedCustomDrawItem OnChange OnChanging OnClick OnCollapsed OnCollapsing OnCompare OnContextPopup "
        "OnCustomDraw OnCustomDrawItem OnDblClick OnDeletion OnDragDrop OnDragOver OnEdited OnEditing OnEndDock "
        "OnEndDrag OnEnter OnExit OnExpanding OnExpanded OnGetImageIndex OnGetSelectedIndex OnKeyDown OnKeyPress "
        "OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDock OnStartDrag");
    for (std::string W; In >> W;) Expected.insert(W);
    EXPECT_EQ(Published(TTreeView::StaticClass()), Expected);
}

}  // namespace

namespace {

TEST_F(TreeViewTest, LabelsStandAnIndentPerLevelAfterTheRootColumnAndTheImages) {
    LoadText(Tree, "A\n\tA1\n");
    Node("A")->Expand(false);
    // The left edge of a label, asked for anew on each call because the settings changed in
    // between move it.
    auto Left = [&](const char* N) { return Node(N)->DisplayRect(true).Left; };
    // Where A's label starts with the first indent of 19, root column included. The later checks
    // measure from here: with an indent of 30 the column grows by 30 - 19 = 11, and without the
    // column the label stands at Top - 19.
    const Integer Top = Left("A");
    EXPECT_EQ(Left("A1") - Top, 19);
    Tree->SetIndent(30);
    EXPECT_EQ(Left("A1") - Left("A"), 30);
    EXPECT_EQ(Left("A") - Top, 11);  // the root column is an indent wide too
    Tree->SetShowRoot(false);
    EXPECT_EQ(Left("A") - Top, -19);  // no column for the top level
    EXPECT_EQ(Tree->GetHitTestInfoAt(Left("A") - 2, Node("A")->DisplayRect(false).Top + 2), THitTests{htOnIndent});
    Tree->SetShowRoot(true);
    Tree->SetShowLines(false);
    Tree->SetShowButtons(false);
    EXPECT_EQ(Left("A") - Top, -19);  // nothing to show in a root column
    // The images stand before the label, the state images before them.
    TCustomImageList Images(nullptr, 16, 16), States(nullptr, 12, 12);
    Tree->SetImages(&Images);
    const Integer WithImages = Left("A");
    // Without the root column the label would start at Top - 19. The 16 pixels of an image come on
    // top, plus some gap, hence greater and not equal; the state images then add exactly their own
    // 12.
    EXPECT_GT(WithImages, Top - 19 + 16);
    Tree->SetStateImages(&States);
    EXPECT_EQ(Left("A") - WithImages, 12);
    // The lists are locals and go before TearDown frees the tree, so both are taken off again. The
    // label must return to where it stood without them.
    Tree->SetImages(nullptr);
    Tree->SetStateImages(nullptr);
    EXPECT_EQ(Left("A"), Top - 19);
}

}  // namespace
