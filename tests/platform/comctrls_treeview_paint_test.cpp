// What a tree view looks like: lines, +/- buttons, images and a selected node, in one picture; and
// what custom drawing changes of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "golden.h"
#include "platform/comctrls.h"
#include "platform/imglist.h"
#include "platform/input.h"
#include "platform/theme.h"

namespace {

// A 16 x 16 picture drawn with the canvas: a folder (0), an open folder (1) and a page (2), on
// fuchsia, which AddMasked makes transparent.
void AddIcons(TCustomImageList* List) {
    // A pass adds one picture, so for a list that starts empty the index of a picture is its Kind.
    // ImageIndex below relies on these numbers.
    for (int Kind = 0; Kind < 3; ++Kind) {
        TBitmap B;
        B.SetSize(16, 16);
        TCanvas* C = B.GetCanvas();
        C->GetBrush()->SetColor(clFuchsia);
        // The whole bitmap is filled with the mask colour first, so that what the shapes leave
        // uncovered becomes transparent.
        C->FillRect(Rect(0, 0, 16, 16));
        C->GetPen()->SetColor(Kind == 2 ? clGray : static_cast<TColor>(0x0080B0));
        // The colours hold blue in the high byte and red in the low one: 0x40C8F0 is red F0, green
        // C8 and blue 40, a yellow, and 0x80E0FF is a lighter one for the open folder.
        C->GetBrush()->SetColor(Kind == 2 ? clWhite : static_cast<TColor>(Kind == 0 ? 0x40C8F0 : 0x80E0FF));
        if (Kind == 2) {
            C->Rectangle(3, 1, 13, 15);
            C->GetBrush()->SetColor(clGray);
            // Draws three lines of writing, one pixel high, at rows 4, 7 and 10.
            for (int Y = 4; Y < 13; Y += 3) C->FillRect(Rect(5, Y, 11, Y + 1));
        } else {
            // The folder's tab is drawn first, and the body, which begins at row 5, then covers
            // the tab's lower edge.
            C->Rectangle(1, 3, 7, 6);
            C->Rectangle(1, 5, 15, 14);
        }
        List->AddMasked(&B, clFuchsia);
    }
}

// The object behind the drawing and image events of the tests. Item logs the nodes it is asked
// about and steps in for "B" alone: it turns the font red and leaves the drawing to the tree, or,
// with SkipB set, clears DefaultDraw and draws nothing itself.
class TDrawLog : public TObject {
    ZEL_CLASS(TDrawLog, TObject)
public:
    std::vector<std::pair<String, Word>> Items;  // each node drawn, with its state's bits
    bool SkipB = false;
    void Item(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw) {
        Items.emplace_back(Node->GetText(), State.Bits());
        if (Node->GetText() == "B") {
            if (SkipB) DefaultDraw = false;
            else Sender->GetCanvas()->GetFont()->SetColor(clRed);
        }
    }
    // The open folder for an expanded node, as a handler of OnGetImageIndex would.
    void ImageIndex(TObject*, TTreeNode* Node) { Node->SetImageIndex(Node->GetExpanded() ? 1 : Node->GetCount() ? 0 : 2); }
    // Repeats the index that ImageIndex gave the node, so selecting a node does not change its
    // picture.
    void SelectedIndex(TObject*, TTreeNode* Node) { Node->SetSelectedIndex(Node->GetImageIndex()); }
};

// Builds a focused tree in a window of its own. Documents and Work are open, Pictures is closed
// and Report.txt is selected, so one picture holds both states of the button, all three icons and
// a selected row three levels down.
class TreeViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 240, 200);
        Root->SetColor(clBtnFace);
        Root->HandleNeeded();
        Images = new TCustomImageList(Root, 16, 16);
        AddIcons(Images);
        Tree = new TTreeView(Root);
        Tree->SetBounds(10, 10, 220, 180);
        Tree->SetParent(Root);
        Tree->SetImages(Images);
        Tree->SetOnGetImageIndex(TTVExpandedEvent::Bind<&TDrawLog::ImageIndex>(&Log));
        Tree->SetOnGetSelectedIndex(TTVExpandedEvent::Bind<&TDrawLog::SelectedIndex>(&Log));
        TTreeNodes* N = Tree->GetItems();
        TTreeNode* Docs = N->Add(nullptr, "Documents");
        N->AddChild(Docs, "Letters");
        TTreeNode* Work = N->AddChild(Docs, "Work");
        N->AddChild(Work, "Report.txt");
        N->AddChild(Work, "Budget.txt");
        N->AddChild(Docs, "Notes.txt");
        TTreeNode* Pictures = N->Add(nullptr, "Pictures");
        N->AddChild(Pictures, "Holiday");
        N->Add(nullptr, "Music");
        Docs->Expand(false);
        Work->Expand(false);
        Tree->SetSelected(Work->getFirstChild());
        Tree->SetFocus();
    }
    void TearDown() override {
        Root->Free();
        ResetWindowSystem();
    }
    TWinControl* Root = nullptr;
    TCustomImageList* Images = nullptr;
    TTreeView* Tree = nullptr;
    // A member of the fixture, so it is still alive when TearDown frees the tree whose handlers
    // point to it.
    TDrawLog Log;
};

TEST_F(TreeViewPaintTest, LinesButtonsImagesAndASelectedNode) {
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_treeview"));
}

TEST_F(TreeViewPaintTest, CustomDrawingSeesEachRowAndCanChangeOrSkipIt) {
    Tree->GetItems()->Clear();
    Tree->GetItems()->Add(nullptr, "A");
    Tree->GetItems()->Add(nullptr, "B");
    Tree->SetSelected(Tree->GetItems()->GetFirstNode());
    Tree->SetOnCustomDrawItem(TTVCustomDrawItemEvent::Bind<&TDrawLog::Item>(&Log));
    // Repaints the tree and counts the pixels of pure red inside the label of item 1, which is B.
    // The label's corner is taken to screen coordinates because the pixels are read from the
    // composed screen.
    auto RedPixels = [&] {
        Tree->Invalidate();
        UpdateAllWindows();
        const TSurface* S = ComposeScreen();
        const TRect R = Tree->GetItems()->GetItem(1)->DisplayRect(true);
        const TPoint Origin = Tree->ClientToScreen({R.Left, R.Top});
        Integer Count = 0;
        for (Integer Y = Origin.Y; Y < Origin.Y + R.Height(); ++Y)
            for (Integer X = Origin.X; X < Origin.X + R.Width(); ++X)
                if (SurfacePixel(S, X, Y) == 0x0000FF) ++Count;
        return Count;
    };
    EXPECT_GT(RedPixels(), 0);  // B's text in the handler's colour
    ASSERT_GE(Log.Items.size(), 2u);
    // The log is read from its end, since it is not cleared and may hold earlier paints: the last
    // two entries are A and B of the latest one. A is selected in a focused tree and has both
    // bits, while B has none.
    const auto Last = Log.Items.size();
    EXPECT_EQ(Log.Items[Last - 2].first, "A");
    EXPECT_EQ(Log.Items[Last - 2].second, (TCustomDrawState{cdsSelected, cdsFocused}.Bits()));
    EXPECT_EQ(Log.Items[Last - 1], (std::pair<String, Word>{"B", 0}));
    Log.SkipB = true;
    EXPECT_EQ(RedPixels(), 0);  // B left to the handler, which drew nothing
}

TEST_F(TreeViewPaintTest, HotTrackMarksTheNodeUnderTheMouse) {
    Tree->SetOnCustomDrawItem(TTVCustomDrawItemEvent::Bind<&TDrawLog::Item>(&Log));
    // The absolute index counts the nodes under closed parents too: Documents 0, Letters 1, Work
    // 2, Report.txt 3, Budget.txt 4, Notes.txt 5, Pictures 6, Holiday 7, Music 8.
    TTreeNode* Music = Tree->GetItems()->GetItem(8);
    const TRect Label = Music->DisplayRect(true);
    // Clears the log, repaints and looks for the node's entry. A node that was not drawn is a
    // failure of its own, as a plain false would let the EXPECT_FALSE checks succeed without
    // having seen the row.
    auto HotWhenDrawn = [&](const String& Text) {
        Log.Items.clear();
        Tree->Invalidate();
        UpdateAllWindows();
        for (const auto& [Drawn, Bits] : Log.Items)
            if (Drawn == Text) return TCustomDrawState::FromBits(Bits).Contains(cdsHot);
        ADD_FAILURE() << Text << " not drawn";
        return false;
    };
    InputMouseMove(Tree->GetHandle(), {(Label.Left + Label.Right) / 2, (Label.Top + Label.Bottom) / 2});
    ProcessPendingMessages();
    EXPECT_FALSE(HotWhenDrawn("Music"));  // without HotTrack
    Tree->SetHotTrack(true);
    // One pixel aside, so that the mouse really moves again once HotTrack is on.
    InputMouseMove(Tree->GetHandle(), {(Label.Left + Label.Right) / 2 + 1, (Label.Top + Label.Bottom) / 2});
    ProcessPendingMessages();
    EXPECT_TRUE(HotWhenDrawn("Music"));
    EXPECT_FALSE(HotWhenDrawn("Pictures"));
}

TEST_F(TreeViewPaintTest, ALabelTheTreeCutsShowsWholeInATipWhileTheMouseRestsOnIt) {
    // The tree is narrowed to 90 pixels so that the long label runs past its edge, while the start
    // of the label stays within reach of the mouse.
    Tree->SetBounds(10, 10, 90, 180);
    TTreeNode* Long = Tree->GetItems()->Add(nullptr, "A label far too long for the tree");
    const TRect Label = Long->DisplayRect(true);
    const TPoint OnLabel = Tree->ClientToScreen({Label.Left + 10, (Label.Top + Label.Bottom) / 2});
    const TPoint PastTheTree{Tree->ClientToScreen({Tree->GetClientWidth(), 0}).X + 20, OnLabel.Y};
    // The tip's colour beside the tree, on the label's row.
    auto TipShown = [&] {
        UpdateAllWindows();
        const TSurface* Screen = ComposeScreen();
        Integer Count = 0;
        for (Integer Y = PastTheTree.Y - 4; Y <= PastTheTree.Y + 4; ++Y)
            for (Integer X = PastTheTree.X; X < PastTheTree.X + 30; ++X)
                Count += SurfacePixel(Screen, X, Y) == GetSysColor(COLOR_INFOBK);
        // The area looked at is 9 rows by 30 columns, 270 pixels. More than 30 in the tip's
        // background colour are enough, which leaves room for the tip's text and border.
        return Count > 30;
    };
    InputMouseMove(OnLabel);
    ProcessPendingMessages();
    EXPECT_FALSE(TipShown());
    // The tip is due after a rest as long as the double click time; the clock is virtual, so the
    // test moves it on by just that much.
    GetVirtualClock()->Advance(GetDoubleClickTime());
    ProcessPendingMessages();
    EXPECT_TRUE(TipShown());
    InputMouseMove(Tree->ClientToScreen({Label.Left + 10, Tree->GetItems()->GetItem(0)->DisplayRect(true).Top + 2}));
    ProcessPendingMessages();
    EXPECT_FALSE(TipShown());  // another node, whose label fits
    Tree->SetToolTips(false);
    InputMouseMove(OnLabel);
    GetVirtualClock()->Advance(GetDoubleClickTime());
    ProcessPendingMessages();
    EXPECT_FALSE(TipShown());
}

}  // namespace
