// What the ready classes of the unit publish: exactly their own members and the inherited ones the
// library publishes for them, on top of what every control publishes; and a memo's lines through
// a form.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/classreg.h"
#include "platform/stdctrls.h"
#include "platform/streams.h"
#include "platform/textform.h"
#include "platform/typinfo.h"

namespace {

// Splits at any run of whitespace, so the adjacent literals passed in, which C++ joins with
// nothing between them, each need a blank before the next piece begins. A name given twice counts
// once, which lets the lists below overlap.
std::set<std::string> Words(const char* Text) {
    std::istringstream In(Text);
    std::set<std::string> Result;
    for (std::string W; In >> W;) Result.insert(W);
    return Result;
}

// Keeps the names alone. Order and repeats are lost in the set, and a property's type or default
// plays no part in the comparisons made with it.
std::set<std::string> Published(TClass Class) {
    std::set<std::string> Result;
    for (const TPropInfo* P : GetPropInfos(Class)) Result.insert(P->Name);
    return Result;
}

TEST(StdCtrlsPublish, EachReadyClassPublishesWhatTheLibraryPublishesForIt) {
    // Has no blank at its end, as Mouse has none, so either must come last in a list or be
    // followed by text that starts with a blank, as EditEvents does.
    const char* Events = "OnClick OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnKeyDown "
                         "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDock OnStartDrag";
    const std::string EditEvents = std::string(Events) + " OnChange OnDblClick";
    const char* Common = "Anchors BiDiMode Constraints DragCursor DragKind DragMode Enabled ParentBiDiMode ParentShowHint "
                         "PopupMenu ShowHint Visible OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnStartDock "
                         "OnStartDrag";
    const char* Mouse = "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp";
    struct TCase {
        TClass Class;
        std::string Members;  // beyond Common and what TGraphicControl or TWinControl publish
    };
    // Events suits the classes that publish key, focus and mouse events together. The group box,
    // label and static text take the shorter Mouse list, and the scroll bar spells out its own
    // because it has no OnClick or mouse events.
    const TCase Cases[] = {
        {TGroupBox::StaticClass(),
         std::string("Align Caption Color Ctl3D DockSite Font ParentColor ParentCtl3D ParentFont TabOrder TabStop "
                     "OnDockDrop OnDockOver OnEnter OnExit OnGetSiteInfo OnUnDock ") + Mouse},
        {TLabel::StaticClass(), std::string("Align Alignment AutoSize Caption Color FocusControl Font ParentColor "
                                            "ParentFont ShowAccelChar Transparent Layout WordWrap ") + Mouse},
        {TEdit::StaticClass(), "AutoSelect AutoSize BorderStyle CharCase Color Ctl3D Font HideSelection ImeMode ImeName "
                               "MaxLength OEMConvert ParentColor ParentCtl3D ParentFont PasswordChar ReadOnly TabOrder "
                               "TabStop Text " + EditEvents},
        {TMemo::StaticClass(), "Align Alignment BorderStyle Color Ctl3D Font HideSelection ImeMode ImeName Lines "
                               "MaxLength OEMConvert ParentColor ParentCtl3D ParentFont ReadOnly ScrollBars TabOrder "
                               "TabStop WantReturns WantTabs WordWrap " + EditEvents},
        {TButton::StaticClass(), std::string("Action Cancel Caption Default Font ModalResult ParentFont TabOrder TabStop ") + Events},
        {TCheckBox::StaticClass(), std::string("Action Alignment AllowGrayed Caption Checked Color Ctl3D Font ParentColor "
                                               "ParentCtl3D ParentFont State TabOrder TabStop ") + Events},
        {TRadioButton::StaticClass(), std::string("Action Alignment Caption Checked Color Ctl3D Font ParentColor ParentCtl3D "
                                                  "ParentFont TabOrder TabStop OnDblClick ") + Events},
        {TScrollBar::StaticClass(), "Align Ctl3D Kind LargeChange Max Min PageSize ParentCtl3D Position SmallChange "
                                    "TabOrder TabStop OnChange OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnScroll"},
        {TStaticText::StaticClass(), std::string("Align Alignment AutoSize BorderStyle Caption Color FocusControl Font "
                                                 "ParentColor ParentFont ShowAccelChar TabOrder TabStop ") + Mouse},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Class->ClassName());
        std::set<std::string> Expected = Words(Common);
        // merge moves over only the names not yet present; the others stay behind in the temporary
        // and vanish with it. For a button, OnDragDrop comes from both Common and Events and still
        // counts once.
        Expected.merge(Words(C.Members.c_str()));
        // The base's names are read from the class itself, so a property added to TWinControl
        // shifts both sides alike and does not fail here. Only what a ready class has beyond its
        // base is pinned by name.
        const TClass Base = C.Class->InheritsFrom(TWinControl::StaticClass()) ? TWinControl::StaticClass()
                                                                               : TGraphicControl::StaticClass();
        Expected.merge(Published(Base));
        // Set equality fails in both directions: on a name that is missing and on one published in
        // excess.
        EXPECT_EQ(Published(C.Class), Expected);
    }
}

// A class of another unit that publishes less of the common list.
class TSparseControl : public TGraphicControl {
    ZEL_CLASS(TSparseControl, TGraphicControl)
public:
    explicit TSparseControl(TComponent* AOwner) : TGraphicControl(AOwner) {}
    static void Publish(TClassBuilder<TSparseControl>& c) {
        // igAlign puts a name in, while the igNo flags take names out. Of the common list only
        // Constraints and Visible remain, which with Align makes the three names the test below
        // expects.
        PublishInherited(c, igAlign | igNoAnchors | igNoBiDi | igNoDrag | igNoEnabled | igNoHints | igNoPopupMenu |
                                igNoContextPopup);
    }
};

TEST(StdCtrlsPublish, GroupsLeaveOutPartsOfTheCommonList) {
    std::set<std::string> Expected = Published(TGraphicControl::StaticClass());
    Expected.merge(Words("Align Constraints Visible"));
    EXPECT_EQ(Published(TSparseControl::StaticClass()), Expected);
}

TEST(StdCtrlsPublish, AColourOfItsOwnGoesThroughAForm) {
    // A group box starts in its parent's colour; the window colour given to it must come back
    // (it is no default to leave out), and an edit's own window colour is left out.
    const bool Known = GetClass("TGroupBox") != nullptr;
    // The reader finds a class by the name in the stream, so registration has to come before
    // ReadComponent. The registry outlives the test, hence only a registration made here is undone
    // at the end.
    if (!Known) RegisterClasses({TGroupBox::StaticClass(), TEdit::StaticClass()});
    auto* Box = new TGroupBox(nullptr);
    Box->SetName("Box");
    Box->SetColor(clWindow);
    TMemoryStream Binary;
    Binary.WriteComponent(Box);
    Box->Free();
    // Writing leaves the position at the end of the stream; without going back to 0 the reader
    // would find nothing.
    Binary.SetPosition(0);
    // With no instance passed in, the reader creates the component itself, and the test has to
    // free it.
    auto* Read = static_cast<TGroupBox*>(Binary.ReadComponent(nullptr));
    EXPECT_EQ(Read->GetColor(), clWindow);
    // The flag matters as much as the colour: a box still following its parent would take the
    // parent's colour once it is placed in one.
    EXPECT_FALSE(Read->GetParentColor());
    Read->Free();
    auto* Edit = new TEdit(nullptr);
    Edit->SetName("Edit");
    TMemoryStream EditBinary;
    EditBinary.WriteComponent(Edit);
    Edit->Free();
    EditBinary.SetPosition(0);
    TStringStream Text("");
    ObjectBinaryToText(&EditBinary, &Text);
    // The search is for a bare substring, so it also rules out a ParentColor line in the edit's
    // form text.
    EXPECT_EQ(Text.GetDataString().find("Color"), String::npos) << Text.GetDataString();
    if (!Known) UnRegisterClasses({TGroupBox::StaticClass(), TEdit::StaticClass()});
}

TEST(StdCtrlsPublish, AMemosLinesGoThroughAForm) {
    const bool Known = GetClass("TMemo") != nullptr;  // registered by the unit's start-up
    if (!Known) RegisterClass(TMemo::StaticClass());
    // The memo gets neither owner nor parent, so its lines have to be kept and written without a
    // parent window to live in.
    auto* Memo = new TMemo(nullptr);
    Memo->SetName("Notes");
    Memo->GetLines()->Add("first");
    Memo->GetLines()->Add("second line");
    Memo->SetScrollBars(ssVertical);
    TMemoryStream Binary;
    Binary.WriteComponent(Memo);
    Memo->Free();
    Binary.SetPosition(0);
    TStringStream Text("");
    ObjectBinaryToText(&Binary, &Text);
    // Pins the layout too: each string on its own line, four blanks in, with the closing bracket
    // right after the last one.
    EXPECT_NE(Text.GetDataString().find("Lines.Strings = (\n    'first'\n    'second line')"), String::npos)
        << Text.GetDataString();
    // The conversion to text has read the binary stream to its end, so it is rewound a second time
    // for the component reader.
    Binary.SetPosition(0);
    auto* Read = static_cast<TMemo*>(Binary.ReadComponent(nullptr));
    // Each added line ends in a break, the last included, so two lines come back as text with two
    // breaks.
    EXPECT_EQ(Read->GetText(), "first\r\nsecond line\r\n");
    EXPECT_EQ(Read->GetScrollBars(), ssVertical);
    Read->Free();
    if (!Known) UnRegisterClass(TMemo::StaticClass());
}

}  // namespace
