// The adapters of the rich edits: every adapter walked against a live object of its class, then
// the values that travel by address (PageRect's 16 bytes, Style's one byte, FindText's options),
// the published overrides that reach the bases' first descriptions, and the events whose answers
// come back from the listeners.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "adapters/zelcomctrls_richedit.h"
#include "control_walk.h"
#include "platform/input.h"
#include "platform/streams.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

using control_walk::CurrentHost;

// Gives access to the protected steps that MakeRichEdit calls through member pointers on edits of
// other classes. No object of this type is created.
struct TRichAccess : TCustomRichEdit {
    using TCustomRichEdit::ProtectChange;
    using TCustomRichEdit::RequestSize;
    using TCustomRichEdit::SaveClipboard;
    using TCustomRichEdit::SelectionChange;
};

// Builds the edit and fills Fire. Four of the five names set here are the events that
// TCustomRichEdit's row counts as its own; OnChange comes from a base class. The edit is returned
// so that the attribute cases can reach its parts.
template <class T>
T* MakeRichEdit(TSubject& s) {
    auto* e = new T(&s.Owner);
    e->SetParentWindow(CurrentHost);
    e->SetBounds(0, 0, 200, 80);
    e->SetText("some rich text");
    s.Object = e;
    control_walk::FireWinControlEvents(s, e);
    // Adding a letter makes the text differ on each call, where setting a fixed text again might
    // change nothing.
    s.Fire["OnChange"] = [e] { e->SetText(e->GetText() + "x"); };
    // The arguments are the number of objects and the number of characters on the clipboard: none
    // and three.
    s.Fire["OnSaveClipboard"] = [e] { (e->*&TRichAccess::SaveClipboard)(0, 3); };
    s.Fire["OnSelectionChange"] = [e] { (e->*&TRichAccess::SelectionChange)(); };
    s.Fire["OnProtectChange"] = [e] { (e->*&TRichAccess::ProtectChange)(1, 2); };
    s.Fire["OnResizeRequest"] = [e] { (e->*&TRichAccess::RequestSize)(Rect(0, 0, 10, 20)); };
    return e;
}
template <class T>
void RichEdit(TSubject& s) {
    MakeRichEdit<T>(s);
}
// The edit is built first and becomes Object, then its attributes take that place. They belong to
// the edit, which therefore has to stay alive behind them.
void TextAttributes(TSubject& s) { s.Object = MakeRichEdit<TRichEdit>(s)->GetSelAttributes(); }
void ParaAttributes(TSubject& s) { s.Object = MakeRichEdit<TRichEdit>(s)->GetParagraph(); }
void Conversion(TSubject& s) {
    // A conversion is no component and cannot be given to the Owner, so Plain holds it.
    s.Plain.reset(new TConversion);
    s.Object = s.Plain.get();
}

// A row holds the class's name, its base adapter, the counts of records it adds itself and the
// function that builds the subject. TRichEdit only republishes, so its counts are all zero.
const TWalkCase WalkCases[] = {
    {"TTextAttributes", "TPersistentClassInfo", {9, 0, 1, 0}, TextAttributes},
    {"TParaAttributes", "TPersistentClassInfo", {7, 0, 1, 0}, ParaAttributes},
    {"TConversion", "TObjectClassInfo", {0, 2, 0, 0}, Conversion},
    {"TCustomRichEdit", "TCustomMemoClassInfo", {9, 3, 0, 4}, RichEdit<TCustomRichEdit>},
    {"TRichEdit", "TCustomRichEditClassInfo", {0, 0, 0, 0}, RichEdit<TRichEdit>},
};

// Gives every test a rich edit on the site and sends printed pages to a temporary folder. The
// folder setting is static, shared by all rich edits, so it must be undone after each test.
class RichEditUnit : public control_walk::HostedUnit {
public:
    void SetUp() override {
        // The base has to set up the site before Child can put the edit on it.
        control_walk::HostedUnit::SetUp();
        // The walk prints (Print("")): its pages go to a folder of the test's own.
        std::filesystem::create_directories(PrintFolder);
        TCustomRichEdit::SetPrintFolder(PrintFolder.string());
        Edit = Child<TRichEdit>(0, 0, 200, 80);
    }
    void TearDown() override {
        // The static setting is cleared before the folder is removed, so that no later print is
        // sent to a folder that is gone.
        TCustomRichEdit::SetPrintFolder("");
        std::filesystem::remove_all(PrintFolder);
        control_walk::HostedUnit::TearDown();
    }
    const std::filesystem::path PrintFolder = std::filesystem::temp_directory_path() / "zel_richedit_walk";
    TRichEdit* Edit = nullptr;
};
// The walk runs on this fixture rather than on the plain hosted one because it calls Print and
// needs the folder.
class RichEditWalk : public RichEditUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(RichEditUnit, RegistersItsAdaptersInOneRun) { unit_walk::ExpectRegisteredInOneRun(WalkCases); }

TEST_P(RichEditWalk, EveryDescribedMemberIsHandled) { unit_walk::Walk(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Adapters, RichEditWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(RichEditUnit, PageRectCopiesExactlySixteenBytes) {
    auto& a = AdapterOf(Edit);
    // Sixteen bytes of a rectangle, then a byte that must not be read.
    Byte block[17];
    const TRect wanted{1, 2, 300, 400};
    std::memcpy(block, &wanted, 16);
    // The byte lies just past the registered 16, so a copy of 17 bytes would reach outside the
    // block.
    block[16] = 0xEE;
    {
        // The inner scope ends this registration before the shorter one starts at the same
        // address; otherwise the 16-byte block would still cover the second write.
        const TRegisteredBlock registered(block, 16);
        Write(a, "PageRect", {}, Variant::FromAddress(block));
    }
    // The block is no longer registered here, so the edit must hold a copy of the rectangle and
    // not its address.
    EXPECT_EQ(Edit->GetPageRect(), wanted);
    const Variant read = Read(a, "PageRect");
    EXPECT_EQ(*static_cast<const TRect*>(MemoryFromAddress(read.AsAddress(), 16)), wanted);
    // Fifteen bytes are not a rectangle: refused, and the page rectangle stays.
    const TRegisteredBlock shorter(block, 15);
    // The address is the same as before and only the registered length differs, by one byte.
    EXPECT_THROW(Write(a, "PageRect", {}, Variant::FromAddress(block)), EInvalidPointer);
    EXPECT_EQ(Edit->GetPageRect(), wanted);
}

TEST_F(RichEditUnit, StyleReadsOneByteAndFindTextsOptionsAreTheByteAtArgumentThree) {
    Edit->SetText("Find the word, the WORD");
    // Selects "Find", the four characters whose style is written and read below.
    Edit->SetSelStart(0);
    Edit->SetSelLength(4);
    auto& attributes = AdapterOf(Edit->GetSelAttributes());
    Byte style = TFontStyles{fsBold, fsUnderline}.Bits();
    {
        const TRegisteredBlock one(&style, 1);
        Write(attributes, "Style", {}, Variant::FromAddress(&style));
    }
    EXPECT_EQ(Edit->GetSelAttributes()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
    // All eight flags are expected because the four selected characters share the same formatting.
    // Together they exactly fill the one byte that is read.
    const Variant consistent = Read(attributes, "ConsistentAttributes");
    EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(consistent.AsAddress(), 1)),
              (TConsistentAttributes{caBold, caColor, caFace, caItalic, caSize, caStrikeOut, caUnderline, caProtected}.Bits()));

    auto& a = AdapterOf(Edit);
    struct TCase {
        TSearchTypes Options;
        Integer Found;
    };
    // The search starts at 5. In "Find the word, the WORD" the lower-case word is at 9 and the
    // upper-case one at 19, so only matching case skips the first. That 19 is reached also shows
    // that a length of -1 does not cut the search short.
    for (const TCase& c : {TCase{{}, 9}, TCase{{stMatchCase}, 19}, TCase{{stWholeWord}, 9}}) {
        // Each case has its own byte and registration, and the byte must outlive the call that
        // reads it by address.
        Byte options = c.Options.Bits();
        const TRegisteredBlock one(&options, 1);
        TzelMethodInfo* m = Invoke(a, "FindText", {"WORD", 5, -1, Variant::FromAddress(&options)});
        EXPECT_EQ(m->GetResult().AsInteger(), c.Found) << int(options);
    }
}

TEST_F(RichEditUnit, TheReadyClassPublishesTheDescriptionsTheBasesDefinedFirst) {
    auto& a = AdapterOf(Edit);
    for (const char* name : {"HideSelection", "Lines"}) {
        SCOPED_TRACE(name);
        std::vector<TzelPropertyVisibility> seen;
        for (Integer i = 0; i < a.GetPropertyCount(); ++i)
            if (a.GetProperties(i)->GetName() == name) seen.push_back(a.GetProperties(i)->GetVisibility());
        // An assertion and not an expectation, because the next lines index both entries and would
        // read past the end of a shorter list.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], pvPublished) << "the base's description, found first by name";
        EXPECT_EQ(seen[1], pvProtected) << "the rich edit's own stays as described";
        EXPECT_EQ(a.FindProperty(name)->GetVisibility(), pvPublished);
    }
    // Reading Lines by name still reaches the rich edit's own lines.
    EXPECT_EQ(Read(a, "Lines").AsAddress(), reinterpret_cast<std::uintptr_t>(Edit->GetLines()));
}

TEST_F(RichEditUnit, ListenersAnswerTheProtectAndClipboardQuestions) {
    Edit->SetText("locked");
    Edit->SelectAll();
    // Typing over text raises OnProtectChange only where the text is protected, so the whole word
    // is protected first.
    Edit->GetSelAttributes()->SetProtected(true);
    auto& a = AdapterOf(Edit);
    // Arguments 1 and 2 are the start and end of the range, 0 and 6 for the six letters of
    // "locked"; argument 3 carries the answer back.
    TEar allow(a, "OnProtectChange", [](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(1)->GetValue().AsInteger(), 0);
        EXPECT_EQ(e->GetArgs(2)->GetValue().AsInteger(), 6);
        e->GetArgs(3)->SetValue(true);
    });
    InputFocus(Edit->GetHandle());
    // Selected again after the focus has moved, so that the typed letter replaces the whole word
    // and the range asked about is 0 to 6.
    Edit->SelectAll();
    InputTypeText("x");
    ProcessPendingMessages();
    EXPECT_EQ(allow.Heard, 1);
    EXPECT_EQ(Edit->GetText(), "x") << "the listener allowed the change";

    // Argument 2 is the character count passed to the step below. The false written to argument 3
    // comes back as the step's result.
    TEar keep(a, "OnSaveClipboard", [](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(2)->GetValue().AsInteger(), 3);
        e->GetArgs(3)->SetValue(false);
    });
    EXPECT_FALSE((Edit->*&TRichAccess::SaveClipboard)(0, 3));

    TEar resize(a, "OnResizeRequest", [](TzelEventInfo* e) {
        // The rectangle arrives as an address, so the listener asks for its 16 bytes before
        // reading a field.
        const auto* r = static_cast<const TRect*>(MemoryFromAddress(e->GetArgs(1)->GetValue().AsAddress(), 16));
        EXPECT_EQ(r->Bottom, 20);
    });
    (Edit->*&TRichAccess::RequestSize)(Rect(0, 0, 10, 20));
    EXPECT_EQ(resize.Heard, 1);
}

TEST_F(RichEditUnit, ConversionsGoThroughTheCheckedBuffer) {
    auto& a = AdapterOf(Edit);
    // The class offered is that of the rich edit, which is not a conversion, and the registration
    // is refused.
    EXPECT_THROW(Invoke(a, "RegisterConversionFormat", {"zz", Variant::FromAddress(TRichEdit::StaticClass())}),
                 EInvalidOperation);
    TConversion conversion;
    auto& c = AdapterOf(&conversion);
    // Ten characters are more than either read asks for, so the length of the source does not
    // limit the result.
    TStringStream source("0123456789");
    char buffer[8] = {};
    // Only half of the buffer is registered. The other four bytes stay zero and show whether
    // anything is written past the block.
    const TRegisteredBlock registered(buffer, 4);
    // A size of 4 fills the registered block exactly, the largest request it allows.
    TzelMethodInfo* m = Invoke(c, "ConvertReadStream", {AddressOf(&source), Variant::FromAddress(buffer), 4});
    EXPECT_EQ(m->GetResult().AsInteger(), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // A size past the registered block is refused before a byte is written.
    EXPECT_THROW(Invoke(c, "ConvertReadStream", {AddressOf(&source), Variant::FromAddress(buffer), 8}), EInvalidPointer);
    EXPECT_EQ(buffer[4], 0);
}

}  // namespace
