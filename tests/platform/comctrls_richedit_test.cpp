// The rich edit: formats over a selection that spans runs, formats following typed and deleted
// text, protected text refused or allowed by OnProtectChange, searching, files through conversion
// objects (a bad file changing nothing), Lines in a form file, printing, and a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/comctrls.h"
#include "platform/input.h"
#include "platform/streams.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// Drives a rich edit through its program interface and through simulated mouse and keyboard input,
// then checks the document that results. The fixture builds a fresh edit under a root window;
// tests set text, place a selection and change the attributes of that selection, and compare
// either the compact string of runs or the whole document model. Offsets are byte positions in the
// text, with a line break counting as two. Simulated input takes effect once pending messages are
// processed, so that call stands between the input and the checks. A sink object, bound to the
// edit's events, records what was asked and answers protection questions.
class TRichSink : public TObject {
    ZEL_CLASS(TRichSink, TObject)
public:
    Integer SelectionChanges = 0;
    // End is exclusive: Backspace with the caret at 9 is heard as (8, 9). Typing at a caret
    // replaces nothing, so there both numbers are equal.
    std::vector<std::pair<Integer, Integer>> Asked;  // the ranges OnProtectChange heard
    // The answer handed to each protection question; it starts as a refusal, so a test that wants
    // the change made has to set it.
    bool Allow = false;
    std::vector<TRect> Requests;
    void SelectionChanged(TObject*) { ++SelectionChanges; }
    // The range is noted whatever the answer is. AllowChange is a reference the edit reads back
    // after the call, so writing it is how the handler decides.
    void Protect(TObject*, Integer Start, Integer End, bool& AllowChange) {
        Asked.emplace_back(Start, End);
        AllowChange = Allow;
    }
    // Rectangles are kept in the order they come, so a test can compare a later request with an
    // earlier one.
    void Resize(TObject*, TRect R) { Requests.push_back(R); }
};

// The edit gets Root both as its owner and as its parent, so tests use the pointer without freeing
// it.
class ComCtrlsRichEditTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 420, 240));
        Edit = new TRichEdit(Root);
        Edit->SetName("Rich");
        Edit->SetBounds(10, 10, 300, 120);
        Edit->SetParent(Root);
    }
    // The start goes first because the length is counted from it. A length of 0 leaves a caret. A
    // selection across a line break has to count both of its bytes.
    void Select(Integer Start, Integer Length) {
        Edit->SetSelStart(Start);
        Edit->SetSelLength(Length);
    }
    // The runs by their starts and what they are (Bold, Italic, Protected, Red): "0:B 4: 6:IR".
    String Runs() {
        String S;
        // A run stores where it begins and nothing about its end: it reaches to the next run's
        // start, or to the end of the text for the last one.
        for (const TRichRun& R : Edit->GetDocument().Runs) {
            // A run with none of the four marks still shows its start and colon, so a plain run at
            // 4 reads "4:".
            S += (S.empty() ? "" : " ") + IntToStr(R.Start) + ":";
            if (R.Format.Style.Contains(fsBold)) S += "B";
            if (R.Format.Style.Contains(fsItalic)) S += "I";
            if (R.Format.Protected) S += "P";
            // Red is the one colour that is marked. Runs in other colours look like plain ones
            // here, so tests about those read the document itself.
            if (R.Format.Color == clRed) S += "R";
        }
        return S;
    }
    TRichEdit* Edit = nullptr;
    TRichSink Sink;
};

// Works on 14 bytes: bold on 0 to 4, red on 5 to 9. The spaces at 4 and the tail from 9 keep the
// default format, which gives the four runs expected first.
TEST_F(ComCtrlsRichEditTest, AttributesOverASelectionSpanningRuns) {
    Edit->SetText("aaaa bbbb cccc");
    Select(0, 4);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    Select(5, 4);
    Edit->GetSelAttributes()->SetColor(clRed);
    EXPECT_EQ(Runs(), "0:B 4: 5:R 9:");

    // A selection over the bold run and the plain one after it.
    Select(2, 5);
    // The selection covers 2 to 7: two bold bytes, a plain space and two red bytes. An attribute
    // is consistent when it has one value throughout, so italic counts although it is off
    // everywhere.
    const TConsistentAttributes Consistent = Edit->GetSelAttributes()->GetConsistentAttributes();
    EXPECT_FALSE(Consistent.Contains(caBold));
    EXPECT_FALSE(Consistent.Contains(caColor)) << "the red run is in the selection";
    EXPECT_TRUE(Consistent.Contains(caItalic));
    EXPECT_TRUE(Consistent.Contains(caFace));
    EXPECT_TRUE(Consistent.Contains(caSize));
    EXPECT_EQ(Edit->GetSelAttributes()->GetStyle(), TFontStyles{fsBold}) << "read from the selection's start";

    // Italic over the span splits both runs at the selection's ends.
    Edit->GetSelAttributes()->SetStyle({fsItalic});
    // SetStyle replaces the whole set of styles, so bold is lost from 2 to 4. Those bytes then
    // equal the space at 4 and merge with it into the run 2 to 5, while 5 to 7 stays apart because
    // it is red.
    EXPECT_EQ(Runs(), "0:B 2:I 5:IR 7:R 9:") << "only Style changed, the colours stay";
    // Setting it back joins the runs again.
    Select(0, 7);
    // An empty set also takes the bold from 0 to 2. That leaves plain text up to 5 and red from 5
    // to 9, so the colour has to be reset as well before one run remains.
    Edit->GetSelAttributes()->SetStyle({});
    Select(0, 14);
    Edit->GetSelAttributes()->SetColor(clWindowText);
    EXPECT_EQ(Runs(), "0:");
    EXPECT_TRUE(Edit->GetSelAttributes()->GetConsistentAttributes().Contains(caColor));
}

// After each of 300 steps the document's invariants are checked again, so a failure shows at the
// step that caused it and not at the end of the series.
TEST_F(ComCtrlsRichEditTest, AnySeriesOfEditsKeepsTheFormatsWholeAndWritable) {
    // Replacements, formats and paragraph changes at places of a fixed pseudo-random series.
    unsigned Seed = 12345;
    auto Next = [&](unsigned Below) {
        // Unsigned arithmetic wraps by definition, so the series is the same on every platform and
        // a failing step can be repeated.
        Seed = Seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after very few
        // steps. Below must not be zero, which is why callers pass a size plus one.
        return static_cast<Integer>((Seed >> 16) % Below);
    };
    // The empty piece deletes the selection. The others bring tabs, line breaks and two-byte
    // characters, so offsets and character counts drift apart. The case that picks a piece draws
    // from 7, the number of entries here.
    const char* Pieces[] = {"", "x", "ab ", "\r\n", "line\r\nbreak", "\xC3\xA9t\xC3\xA9", "\t"};
    for (int Step = 0; Step < 300; ++Step) {
        SCOPED_TRACE(Step);
        const auto Size = static_cast<Integer>(Edit->GetText().size());
        // A copy from before the edit: the caret helper indexes it, and it has to match Size.
        const String Text = Edit->GetText();
        // Never inside a line break or a character's bytes: where a caret can stand.
        auto CaretPlace = [&](Integer At) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so the place moves back to
            // the lead byte; from '\n' it moves back to the '\r'. With "é" on bytes 4 and 5, place
            // 5 becomes 4. Size itself is a valid place and is not indexed.
            while (At > 0 && At < Size && ((Text[static_cast<std::size_t>(At)] & 0xC0) == 0x80 || Text[static_cast<std::size_t>(At)] == '\n'))
                --At;
            return At;
        };
        const Integer Start = CaretPlace(Next(static_cast<unsigned>(Size) + 1));
        // The end is drawn from Start to Size and then moved back to a caret place. Start is
        // already such a place, so the end stops there at the latest and the length cannot be
        // negative.
        Select(Start, CaretPlace(Start + Next(static_cast<unsigned>(Size - Start) + 1)) - Start);
        switch (Next(4)) {
            case 0: Edit->SetSelText(Pieces[Next(7)]); break;
            // Four styles fit in four bits, so the values 0 to 15 give every combination of them,
            // the empty set included.
            case 1: Edit->GetSelAttributes()->SetStyle(TFontStyles::FromBits(static_cast<Byte>(Next(16)))); break;
            case 2: Edit->GetSelAttributes()->SetSize(8 + Next(10)); break;
            default: Edit->GetParagraph()->SetAlignment(static_cast<TAlignment>(Next(3))); break;
        }
        // One snapshot serves all the checks of this step, so runs, paragraphs and text are
        // compared as they stood together.
        const TRichDocument D = Edit->GetDocument();
        ASSERT_EQ(D.Text, Edit->GetText());
        // Even an empty text keeps one run, which holds the format for what is typed next.
        ASSERT_FALSE(D.Runs.empty());
        ASSERT_EQ(D.Runs.front().Start, 0);
        for (std::size_t I = 1; I < D.Runs.size(); ++I) {
            ASSERT_LT(D.Runs[I - 1].Start, D.Runs[I].Start);
            // A run starting at the end of the text would cover nothing. With strictly rising
            // starts this rules out empty runs, apart from the single one of an empty text.
            ASSERT_LT(D.Runs[I].Start, static_cast<Integer>(D.Text.size()));
            ASSERT_FALSE(D.Runs[I - 1].Format == D.Runs[I].Format) << "equal neighbours are one run";
        }
        // Paragraph formats are held one for each line break plus one for the text after the last
        // break, so an empty text has one.
        ASSERT_EQ(D.Paragraphs.size(), static_cast<std::size_t>(std::count(D.Text.begin(), D.Text.end(), '\n')) + 1);
    }
    const TRichDocument D = Edit->GetDocument();
    // Whatever mix of formats the series ended with has to survive being written as RTF and read
    // back, compared as a whole document.
    EXPECT_EQ(ReadRTF(WriteRTF(D), TRichCharFormat{}), D);
}

// A change to the default attributes reaches the runs that have the default format. The bold run
// from 6 to 10 differs from it in style, so it is left alone.
TEST_F(ComCtrlsRichEditTest, DefaultAttributesFollowTheFontAndChangeTheDefaultRuns) {
    Edit->SetText("plain bold");
    Select(6, 4);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    Edit->GetFont()->SetSize(12);
    EXPECT_EQ(Edit->GetDefAttributes()->GetSize(), 12);
    // 12 points at 96 pixels an inch are 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(Edit->GetDefAttributes()->GetHeight(), 16);
    Edit->GetDefAttributes()->SetColor(clBlue);
    const auto Runs = Edit->GetDocument().Runs;
    ASSERT_EQ(Runs.size(), 2u);
    EXPECT_EQ(Runs[0].Format.Color, clBlue) << "the run in the default format";
    EXPECT_EQ(Runs[0].Format.Size, 12);
    EXPECT_EQ(Runs[1].Format.Color, clWindowText) << "a run of its own keeps its colour";
    // A font takes the attributes, and the attributes a font.
    TFont Font;
    Font.Assign(Edit->GetDefAttributes());
    EXPECT_EQ(Font.GetColor(), clBlue);
    Font.SetName("DejaVu Serif");
    Select(0, 5);
    // The selection covers "plain", inside the run that was just recoloured; the attributes take
    // over the font's name.
    Edit->GetSelAttributes()->Assign(&Font);
    EXPECT_EQ(Edit->GetSelAttributes()->GetName(), "DejaVu Serif");
}

TEST_F(ComCtrlsRichEditTest, ParagraphTabStops) {
    Edit->SetText("a\tb\r\nc");
    Select(0, 5);  // both paragraphs
    TParaAttributes* P = Edit->GetParagraph();
    // The list is empty, so setting stop 2 fills stops 0 and 1 with 0 and the count becomes 3.
    P->SetTab(2, 90);
    EXPECT_EQ(P->GetTabCount(), 3) << "the stops up to it";
    EXPECT_EQ(P->GetTab(1), 0);
    EXPECT_EQ(P->GetTab(2), 90);
    EXPECT_EQ(P->GetTab(5), 0) << "past TabCount";
    // Paragraph 1 got the same list, since the selection ends at offset 5, where that paragraph
    // begins.
    EXPECT_EQ(Edit->GetDocument().Paragraphs[1].Tabs, (std::vector<Integer>{0, 0, 90}));
    // Reading past the count gives 0 as long as the index is below MaxTabStops; an index from
    // there on, or a negative one, raises.
    EXPECT_THROW(P->GetTab(MaxTabStops), EListError);
    EXPECT_THROW(P->SetTab(-1, 5), EListError);
    // A count that is too large is cut to the limit, unlike an index out of range, which raises.
    P->SetTabCount(100);
    EXPECT_EQ(P->GetTabCount(), MaxTabStops);
    P->SetTabCount(1);
    EXPECT_EQ(Edit->GetDocument().Paragraphs[0].Tabs, std::vector<Integer>{0});
}

TEST_F(ComCtrlsRichEditTest, TypedTextTakesTheFormatBeforeItOrTheTypingFormat) {
    Edit->SetText("ab");
    Select(0, 1);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    // Key presses go to the focused window, so the edit needs the focus before anything is typed.
    InputFocus(Edit->GetHandle());
    Select(1, 0);
    InputTypeText("X");  // after the bold "a": bold
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "aXb");
    // The bold run now covers "aX" and the plain one has moved from 1 to 2.
    EXPECT_EQ(Runs(), "0:B 2:");
    // An empty selection given italic: typing there is italic, the caret moved away forgets it.
    Select(3, 0);
    Edit->GetSelAttributes()->SetStyle({fsItalic});
    // Nothing is selected, so no text has turned italic yet. The edit reports the format waiting
    // for the next typed character.
    EXPECT_EQ(Edit->GetSelAttributes()->GetStyle(), TFontStyles{fsItalic});
    InputTypeText("Y");
    ProcessPendingMessages();
    // "Y" lands at offset 3 and starts an italic run there, while the "b" before it stays plain.
    EXPECT_EQ(Runs(), "0:B 2: 3:I");
    // A new paragraph keeps the paragraph's format; deleting the break joins them.
    Edit->GetParagraph()->SetAlignment(taCenter);
    InputKeyPress(VK_RETURN);
    ProcessPendingMessages();
    ASSERT_EQ(Edit->GetDocument().Paragraphs.size(), 2u);
    EXPECT_EQ(Edit->GetDocument().Paragraphs[1].Alignment, taCenter);
    // The caret stands at the start of the second paragraph, so one press removes both bytes of
    // the break.
    InputKeyPress(VK_BACK);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetDocument().Paragraphs.size(), 1u);
    InputKeyPress(VK_BACK);
    InputKeyPress(VK_BACK);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "aX");
    // The two further presses took "Y" and "b" along with their italic and plain runs, which
    // leaves the bold one.
    EXPECT_EQ(Runs(), "0:B") << "the runs of deleted text go with it";
}

// "keep this" is protected from 0 to 9. Four kinds of edit that touch it are tried with both
// answers, then one that does not touch it.
TEST_F(ComCtrlsRichEditTest, ProtectedTextAsksOnProtectChange) {
    Edit->SetOnProtectChange(TRichEditProtectChange::Bind<&TRichSink::Protect>(&Sink));
    Edit->SetText("keep this, edit that");
    Select(0, 9);
    Edit->GetSelAttributes()->SetProtected(true);
    InputFocus(Edit->GetHandle());
    struct TCase {
        const char* Name;
        Integer SelStart, SelLength;
        Word Key;  // typed as a key press; 0: the character 'x'
        // The range expected in the question is the whole range the edit would change, not its
        // overlap with the protected text: a selection from 7 to 11 is asked about as (7, 11).
        std::pair<Integer, Integer> Asked;
    };
    const std::vector<TCase> Cases = {
        {"typing inside", 2, 0, 0, {2, 2}},
        {"typing over a selection reaching in", 7, 4, 0, {7, 11}},
        {"Backspace after it", 9, 0, VK_BACK, {8, 9}},
        {"Delete in it", 0, 0, VK_DELETE, {0, 1}},
    };
    for (const bool Allow : {false, true}) {
        for (const auto& C : Cases) {
            SCOPED_TRACE(String(C.Name) + (Allow ? ", allowed" : ", refused"));
            // Text and protection are set up again for each case, since an allowed edit has
            // changed both.
            Edit->SetText("keep this, edit that");
            Select(0, 9);
            Edit->GetSelAttributes()->SetProtected(true);
            // Cleared after the set-up, so that just the question raised by the key is counted.
            Sink.Asked.clear();
            Sink.Allow = Allow;
            Select(C.SelStart, C.SelLength);
            if (C.Key) InputKeyPress(C.Key);
            else InputTypeText("x");
            ProcessPendingMessages();
            ASSERT_EQ(Sink.Asked.size(), 1u);
            EXPECT_EQ(Sink.Asked[0], C.Asked);
            // Both sides are booleans: the text has to be unchanged exactly when the change was
            // refused.
            EXPECT_EQ(Edit->GetText() == "keep this, edit that", !Allow);
        }
    }
    // Unprotected text is not asked about.
    Edit->SetText("keep this, edit that");
    Select(0, 9);
    Edit->GetSelAttributes()->SetProtected(true);
    Sink.Asked.clear();
    // Offset 15 is right behind "edit", well past the protected end at 9.
    Select(15, 0);
    InputTypeText("x");
    ProcessPendingMessages();
    EXPECT_TRUE(Sink.Asked.empty());
    EXPECT_EQ(Edit->GetText(), "keep this, editx that");
}

// Copies a bold word within a line, then cuts across a line break, to show that character and
// paragraph formats both travel through the clipboard.
TEST_F(ComCtrlsRichEditTest, CutCopyAndPasteCarryTheFormats) {
    Edit->SetText("bold plain\r\nnext");
    Select(0, 4);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    Select(12, 0);
    Edit->GetParagraph()->SetAlignment(taCenter);
    InputFocus(Edit->GetHandle());
    Select(0, 4);
    InputKeyPress('C', imCtrl);
    ProcessPendingMessages();
    Select(10, 0);
    InputKeyPress('V', imCtrl);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "bold plainbold\r\nnext");
    // The pasted word covers 10 to 14 and keeps its bold next to the plain run from 4, instead of
    // taking the format at the caret.
    EXPECT_EQ(Runs(), "0:B 4: 10:B 14:");
    // A cut over a paragraph break takes the next paragraph's format along.
    Select(12, 6);
    // The cut takes bytes 12 to 18, "ld", the line break and "ne". What is left of the two
    // paragraphs joins into one.
    InputKeyPress('X', imCtrl);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "bold plainboxt");
    Select(0, 0);
    InputKeyPress('V', imCtrl);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetText(), "ld\r\nnebold plainboxt");
    // Six bytes were pasted in front: bold "ld", then the break and "ne" in plain. The runs that
    // began at 0, 4, 10 and 12 move on by 6.
    EXPECT_EQ(Runs(), "0:B 2: 6:B 10: 16:B 18:");
    ASSERT_EQ(Edit->GetDocument().Paragraphs.size(), 2u);
    EXPECT_EQ(Edit->GetDocument().Paragraphs[1].Alignment, taCenter);
}

TEST_F(ComCtrlsRichEditTest, SelectionChangesFireOnSelectionChange) {
    Edit->SetText("one two three");
    Edit->SetOnSelectionChange(TNotifyEvent::Bind<&TRichSink::SelectionChanged>(&Sink));
    InputFocus(Edit->GetHandle());
    // Events that come from setting the focus are let through first, and the count is taken after
    // them.
    ProcessPendingMessages();
    const Integer Before = Sink.SelectionChanges;
    InputKeyPress(VK_RIGHT);
    InputKeyPress(VK_RIGHT, imShift);
    ProcessPendingMessages();
    // Right puts the caret at 1 and Shift+Right extends the selection to 2: one event for each
    // move.
    EXPECT_EQ(Sink.SelectionChanges - Before, 2);
    EXPECT_EQ(Edit->GetSelStart(), 1);
    EXPECT_EQ(Edit->GetSelLength(), 1);
    InputKeyPress(VK_SHIFT);  // no move, no event
    ProcessPendingMessages();
    EXPECT_EQ(Sink.SelectionChanges - Before, 2);
}

TEST_F(ComCtrlsRichEditTest, TheMouseAndTheArrowsFollowTheLinesAsPainted) {
    // A centred and a right-aligned paragraph: where a person sees the characters.
    TRichDocument D = PlainDocument("ab\r\nxy", TRichCharFormat{});
    D.Paragraphs[0].Alignment = taCenter;
    D.Paragraphs[1].Alignment = taRightJustify;
    Edit->SetDocument(D);
    ProcessPendingMessages();
    const Integer Middle = Edit->GetClientWidth() / 2;
    // The line is centred, so the middle of the client area falls between its two characters.
    InputClick(Edit->GetHandle(), {Middle, 8});
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetSelStart(), 1) << "between the centred a and b";
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    // The second paragraph starts at offset 4: two letters and two bytes of line break. Down keeps
    // the x of the caret, which lies left of all its characters, so the line's start is the
    // nearest place.
    EXPECT_EQ(Edit->GetSelStart(), 4) << "the right-aligned line starts right of the middle";
    InputKeyPress(VK_END, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetSelStart(), 4);
    EXPECT_EQ(Edit->GetSelLength(), 2);
    // Without Shift the arrow drops the selection, and Home then goes to the start of the first
    // line.
    InputKeyPress(VK_UP);
    InputKeyPress(VK_HOME);
    ProcessPendingMessages();
    EXPECT_EQ(Edit->GetSelStart(), 0);
    EXPECT_EQ(Edit->GetSelLength(), 0);
}

// Checks where matches may begin, how far the searched range reaches, and how letter case and
// whole words limit them; -1 means nothing was found.
TEST_F(ComCtrlsRichEditTest, FindTextWithOptions) {
    Edit->SetText("The cat scattered Cats\r\ncat");
    struct TCase {
        const char* Search;
        Integer Start, Length;
        TSearchTypes Options;
        Integer Found;
    };
    // Matches of "cat" stand at 4, at 9 inside "scattered", at 18 in "Cats" and at 24. From 5 as a
    // whole word, 9 and 18 drop out and 24 is left. A length of -1 searches to the end. With
    // length 7 the range 5 to 12 just holds the match at 9; with 6 it ends one byte short.
    const std::vector<TCase> Cases = {
        {"cat", 0, -1, {}, 4},
        {"CAT", 0, -1, {}, 4},
        {"CAT", 0, -1, {stMatchCase}, -1},
        {"Cat", 0, -1, {stMatchCase}, 18},
        {"cat", 5, -1, {}, 9},
        {"cat", 5, -1, {stWholeWord}, 24},
        {"cats", 0, -1, {stWholeWord}, 18},
        {"cat", 5, 7, {}, 9},
        {"cat", 5, 6, {}, -1},
        {"cat", 100, -1, {}, -1},
        {"", 0, -1, {}, -1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(String(C.Search) + " from " + IntToStr(C.Start));
        EXPECT_EQ(Edit->FindText(C.Search, C.Start, C.Length, C.Options), C.Found);
    }
}

// A conversion that hands out fewer bytes at a time than the buffer holds, and one that claims more.
class THalfConversion : public TConversion {
    ZEL_CLASS(THalfConversion, TConversion)
public:
    // Static, because the edit creates its own instance from a registered class and the test has
    // no pointer to that one. A test sets it to 0 before it counts.
    static inline Integer Calls = 0;
    Integer ConvertReadStream(TStream* Stream, char* Buffer, Integer BufSize) override {
        ++Calls;
        // Returning less than BufSize is allowed, so the edit has to go by the returned count and
        // must not take a part-filled buffer for the end of the data.
        return TConversion::ConvertReadStream(Stream, Buffer, BufSize / 2);
    }
};
class TOverrunConversion : public TConversion {
    ZEL_CLASS(TOverrunConversion, TConversion)
public:
    // Writes nothing to the buffer and claims one byte too many, so the edit has to check the
    // count before it uses any of the data.
    Integer ConvertReadStream(TStream*, char*, Integer BufSize) override { return BufSize + 1; }
};

TEST_F(ComCtrlsRichEditTest, FilesGoThroughConversionsAndABadFileChangesNothing) {
    Edit->SetText("first\r\nsecond");
    Select(0, 5);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    Edit->GetParagraph()->SetNumbering(nsBullet);
    // A copy of text, runs and paragraphs, which every later comparison in this test goes back to.
    const TRichDocument Before = Edit->GetDocument();

    TMemoryStream Saved;
    Edit->GetLines()->SaveToStream(&Saved);
    // Built from pointer and size, since the stream's memory need not end in a zero byte.
    const String Rtf(static_cast<const char*>(Saved.GetMemory()), static_cast<std::size_t>(Saved.GetSize()));
    EXPECT_TRUE(LooksLikeRTF(Rtf));

    // Each bad file raises and leaves text, formats and selection as they were.
    for (const char* Bad : {"{\\rtf1 {\\b unclosed", "{\\rtf1 a}}", "{\\rtf1 \\'g0}"}) {
        SCOPED_TRACE(Bad);
        // A selection is set for each bad file, so a loader that cleared the edit before reading
        // would be caught by the checks below.
        Select(2, 3);
        TStringStream In(Bad);
        EXPECT_THROW(Edit->GetLines()->LoadFromStream(&In), ERTFError);
        EXPECT_EQ(Edit->GetDocument(), Before);
        EXPECT_EQ(Edit->GetSelStart(), 2);
        EXPECT_EQ(Edit->GetSelLength(), 3);
    }

    // Read back through a conversion that takes half a buffer at a time.
    Edit->Clear();
    // Saving left the position at the end, so without this the load would find nothing.
    Saved.SetPosition(0);
    THalfConversion::Calls = 0;
    THalfConversion Half;
    Edit->LoadFromStream(&Saved, &Half);
    EXPECT_EQ(Edit->GetDocument(), Before);
    EXPECT_GT(THalfConversion::Calls, 1);

    // A conversion that claims more than the buffer holds is refused.
    TOverrunConversion Over;
    TStringStream In("{\\rtf1 x}");
    // EReadError, not ERTFError: the count is refused before its bytes are taken as RTF.
    EXPECT_THROW(Edit->LoadFromStream(&In, &Over), EReadError);
    EXPECT_EQ(Edit->GetDocument(), Before);

    // PlainText reads and writes the text as it is.
    Edit->SetPlainText(true);
    TStringStream Plain("plain {\\b text}");
    Edit->GetLines()->LoadFromStream(&Plain);
    // Braces and backslashes stay characters, where the RTF reader would have taken them as a
    // group and a control word.
    EXPECT_EQ(Edit->GetText(), "plain {\\b text}");
}

TEST_F(ComCtrlsRichEditTest, ConversionFormatsByExtension) {
    // The class has to descend from TConversion. A refused registration also leaves no entry
    // behind, which the lookup two lines down relies on.
    EXPECT_THROW(TCustomRichEdit::RegisterConversionFormat("half", TRichEdit::StaticClass()), EInvalidOperation);
    EXPECT_THROW(Edit->SetDefaultConverter(TStringStream::StaticClass()), EInvalidOperation);
    EXPECT_EQ(TCustomRichEdit::ConversionFormatOf("a.half"), nullptr);
    TCustomRichEdit::RegisterConversionFormat(".Half", THalfConversion::StaticClass());
    // Neither letter case nor the leading dot matters, and the dot in the directory name is not
    // taken for the extension.
    EXPECT_EQ(TCustomRichEdit::ConversionFormatOf("dir.x/A.HALF"), THalfConversion::StaticClass());

    const auto Path = std::filesystem::temp_directory_path() / "zel_richedit_conversion.half";
    Edit->SetText("through a file");
    Edit->GetLines()->SaveToFile(Path.string());
    // Emptied so that the text compared below can have come from the file alone.
    Edit->Clear();
    THalfConversion::Calls = 0;
    Edit->GetLines()->LoadFromFile(Path.string());
    std::filesystem::remove(Path);
    EXPECT_EQ(Edit->GetText(), "through a file");
    EXPECT_GT(THalfConversion::Calls, 0) << "the registered conversion read the file";
}

// Reads a form file in its text form and writes it again. The result has to match letter for
// letter, so the text lists just what is written back, in that order.
TEST_F(ComCtrlsRichEditTest, LinesStreamInAFormAsPlainLines) {
    InitializeVisualUnits();
    const String Form =
        "object Rich: TRichEdit\n"
        "  Left = 10\n"
        "  Top = 10\n"
        "  Width = 300\n"
        "  Height = 120\n"
        "  HideScrollBars = False\n"
        "  PlainText = True\n"
        "  Lines.Strings = (\n"
        "    'first line'\n"
        "    'second line')\n"
        "end\n";
    TStringStream Text(Form), Binary("");
    ObjectTextToBinary(&Text, &Binary);
    // Converting left the stream's position behind the data, so it goes back to the start before
    // the component is read.
    Binary.SetPosition(0);
    // Without an owner the edit is the test's to free, and it gets its window straight under the
    // root's handle instead of through a parent control.
    auto* Read = new TRichEdit(nullptr);
    Read->SetParentWindow(Root->GetHandle());
    Binary.ReadComponent(Read);
    EXPECT_EQ(Read->GetLines()->GetCount(), 2);
    // Each line from the file ends in a line break, and the last break does not count as a third
    // line.
    EXPECT_EQ(Read->GetText(), "first line\r\nsecond line\r\n");
    EXPECT_FALSE(Read->GetHideScrollBars());
    TStringStream Out(""), OutText("");
    Out.WriteComponent(Read);
    Out.SetPosition(0);
    ObjectBinaryToText(&Out, &OutText);
    EXPECT_EQ(OutText.GetDataString(), Form);
    Read->Free();
}

TEST_F(ComCtrlsRichEditTest, PrintsPagesAsPNGFiles) {
    const auto Folder = std::filesystem::temp_directory_path() / "zel_richedit_print";
    std::filesystem::create_directories(Folder);
    // The folder belongs to the class, not to this edit, so it is set back to empty at the end.
    TCustomRichEdit::SetPrintFolder(Folder.string());
    String Text;
    for (int I = 0; I < 30; ++I) Text += "Line " + IntToStr(I) + "\r\n";
    Edit->SetText(Text);
    // The print area is 200 by 200 with 20 left free at the left and the top. The pages come out
    // 240 square, so the same margin is added at the right and the bottom: 220 + 20.
    Edit->SetPageRect(Rect(20, 20, 220, 220));  // about twelve lines a page
    Edit->Print("My/Doc");
    const auto& Pages = Edit->PrintedPages();
    ASSERT_EQ(Pages.size(), 3u);
    // The slash in the title becomes an underscore, as it would otherwise name a folder. Pages are
    // numbered from 1.
    EXPECT_EQ(std::filesystem::path(Pages[0]).filename().string(), "My_Doc-1.png");
    TBitmap Page;
    Page.LoadFromFile(Pages[0]);
    EXPECT_EQ(Page.GetWidth(), 240);
    EXPECT_EQ(Page.GetHeight(), 240);
    std::filesystem::remove_all(Folder);
    TCustomRichEdit::SetPrintFolder("");
}

TEST_F(ComCtrlsRichEditTest, ResizeRequestsFollowTheText) {
    Edit->SetOnResizeRequest(TRichEditResizeEvent::Bind<&TRichSink::Resize>(&Sink));
    Edit->SetText("one");
    // Binding the handler and setting the first text make one request between them.
    ASSERT_EQ(Sink.Requests.size(), 1u);
    Edit->SetText("two");  // the same height: nothing asked
    EXPECT_EQ(Sink.Requests.size(), 1u);
    Edit->SetText("one\r\ntwo");
    ASSERT_EQ(Sink.Requests.size(), 2u);
    // The request grows in height with the second line, while its right edge stays at the edit's
    // own width.
    EXPECT_GT(Sink.Requests[1].Bottom, Sink.Requests[0].Bottom);
    EXPECT_EQ(Sink.Requests[1].Right, Edit->GetWidth());
}

TEST_F(ComCtrlsRichEditTest, RichTextPaints) {
    // Bold, italic, coloured and bulleted text; a centred heading and right-aligned lines.
    TRichDocument D;
    TRichCharFormat Normal;
    Normal.Size = 10;
    TRichCharFormat Heading = Normal;
    Heading.Size = 14;
    Heading.Style = {fsBold};
    // A TColor holds blue in the high byte and red in the low one: 8B blue, 3A green, 1E red.
    Heading.Color = static_cast<TColor>(0x8B3A1E);
    TRichCharFormat Italic = Normal;
    Italic.Style = {fsItalic};
    TRichCharFormat Red = Normal;
    Red.Color = clRed;
    Red.Style = {fsBold, fsUnderline};
    D.Text = "Rich text heading\r\nplain, italic and red words\r\nfirst bullet\r\nsecond bullet\r\nright aligned";
    // The heading's 17 letters and its break take the first 19 bytes. "italic" then starts 7 bytes
    // on, at 26, and "red" covers 37 to 40.
    D.Runs = {{0, Heading}, {19, Normal}, {26, Italic}, {32, Normal}, {37, Red}, {40, Normal}};
    TRichParaFormat Centre, Bullet, Right;
    Centre.Alignment = taCenter;
    Bullet.Numbering = nsBullet;
    Bullet.FirstIndent = 10;
    Right.Alignment = taRightJustify;
    // Four line breaks make five paragraphs; the empty braces give the second one the default
    // format.
    D.Paragraphs = {Centre, {}, Bullet, Bullet, Right};
    Edit->SetDocument(D);
    Edit->SetBounds(10, 10, 300, 130);
    auto* Other = new TRichEdit(Root);
    Other->SetBounds(10, 150, 300, 60);
    Other->SetParent(Root);
    // Beside it, one that scrolls: its last lines in view, a selection over two of them.
    Other->SetScrollBars(ssVertical);
    Other->SetText("first line\r\nsecond line\r\nthird line\r\nA selection shown\r\nwhile focused");
    InputFocus(Other->GetHandle());
    InputKeyPress(VK_END, imCtrl);
    // The selection is anchored at the end of the text and its moving end goes up one line, so it
    // runs across the line break.
    InputKeyPress(VK_UP, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(Other->GetSelText(), "own\r\nwhile focused") << "Up keeps to the x of the painted line";
    // Windows are painted before the screen is put together, otherwise the picture could miss the
    // latest changes.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_richedit"));
}

}  // namespace
