// Connections stored with a form: children of their list in list order, index arrays as lists
// of strings, nothing validated while loading, and the list starting its connections on load.
#include "connection_test_support.h"
#include "platform/classreg.h"
#include "platform/textform.h"

using namespace conn_test;

namespace {

// Each line indented by two more blanks.
std::string Indent(const std::string& Text) {
    std::string out;
    std::size_t start = 0;
    while (start < Text.size()) {
        // Every line of Text, the last too, has to end with a line break, because end is used as
        // the position of one.
        const std::size_t end = Text.find('\n', start);
        // The + 1 keeps the line break with its line: with start 0 and end 3, four characters are
        // copied.
        out += "  " + Text.substr(start, end - start + 1);
        start = end + 1;
    }
    return out;
}

class Streaming : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        // The reader makes objects from the class names in the text, so the test classes must be
        // registered before Read.
        RegisterClasses({TTestForm::StaticClass(), TTestEdit::StaticClass(), TTestLabel::StaticClass(),
                         TTestGrid::StaticClass()});
        FreeAndNil(Edit2);  // the golden forms hold Edit1, Label1 and the list
        FreeAndNil(Grid1);
    }

    // The form read back from Text, owned by the test.
    TTestForm* Read(const String& Text, TTestForm* Root = nullptr) {
        // Without a Root the reader makes the form; with one it fills that object and returns it.
        // The cast is unchecked, so the text has to describe a TTestForm.
        auto* form = static_cast<TTestForm*>(ReadComponentFromText(Text, Root));
        FRead.push_back(form);
        return form;
    }
    void TearDown() override {
        // These forms include a root passed to Read, so no test frees one itself.
        for (TTestForm* form : FRead) form->Free();
        ConnectionTest::TearDown();
    }

    template <class T>
    static T* Find(TComponent* Form, const char* Name) {
        auto* c = Form->FindComponent(Name);
        // ASSERT cannot be used in a function that returns a value. A missing component is
        // reported and null returned.
        EXPECT_NE(c, nullptr) << Name;
        return static_cast<T*>(c);
    }

private:
    std::vector<TTestForm*> FRead;
};

// The list with one connection between two properties without indexes, as a form stores it.
const std::string PlainList =
    "object ConnectionList1: TzelConnectionList\n"
    "  object P2PConnection1: TzelP2PConnection\n"
    "    Source = Edit1\n"
    "    Target = Label1\n"
    "    SourceProperty = 'Text'\n"
    "    SourceEvent = 'OnChange'\n"
    "    TargetProperty = 'Caption'\n"
    "    SourcePropertyIndexes = ()\n"
    "    TargetPropertyIndexes = ()\n"
    "  end\n"
    "end\n";

}  // namespace

TEST_F(Streaming, APlainConnectionIsWrittenAsAChildOfItsList) {
    Edit1->SetText("hello");
    Link("P2PConnection1", Edit1, "Text", Label1, "Caption", "OnChange");
    const String text = WriteComponentToText(Form);
    EXPECT_EQ(text,
              "object Form1: TTestForm\n"
              "  object Edit1: TTestEdit\n"
              "    Text = 'hello'\n"
              "  end\n"
              "  object Label1: TTestLabel\n"
              "  end\n" +
                  Indent(PlainList) + "end\n");

    TTestForm* loaded = Read(text);
    // Loading has already copied "hello" into the new label, yet the text is the same: the caption
    // is not written.
    EXPECT_EQ(WriteComponentToText(loaded), text);
    auto* edit = Find<TTestEdit>(loaded, "Edit1");
    auto* label = Find<TTestLabel>(loaded, "Label1");
    auto* list = Find<TzelConnectionList>(loaded, "ConnectionList1");
    ASSERT_EQ(list->GetConnectionCount(), 1);
    auto* c = static_cast<TzelP2PConnection*>(list->GetConnection(0));
    // The connection stands under the list in the text, but the form owns it.
    EXPECT_EQ(c->GetOwner(), loaded);
    EXPECT_EQ(c->GetSource(), edit);
    EXPECT_EQ(c->GetTarget(), label);
    EXPECT_EQ(label->GetCaption(), "hello");  // connected on load
    edit->SetText("changed");
    EXPECT_EQ(label->GetCaption(), "changed");
}

TEST_F(Streaming, IndexArraysTravelAsListsOfStrings) {
    Grid1 = Make<TTestGrid>("Grid1");
    Edit1->SetText("x");
    auto* c = Link("P2PConnection1", Edit1, "Text", Grid1, "Cells", "OnChange");
    c->SetTargetPropertyIndex(Variant::ArrayOf({Variant(Integer(1)), Variant(Integer(2))}));
    auto* fresh = Make<TzelP2PConnection>("P2PConnection2");
    fresh->SetConnectionList(List);
    // Made second but moved to place 0: the text follows the list's order, not the order of
    // creation.
    fresh->SetIndex(0);
    const String text = WriteComponentToText(Form);
    // Three kinds of array are written: one unassigned element as an empty string, an empty array
    // as (), and the integers 1 and 2 as '1' and '2'.
    const std::string lists =
        "object ConnectionList1: TzelConnectionList\n"
        "  object P2PConnection2: TzelP2PConnection\n"
        "    SourcePropertyIndexes = (\n"
        "      '')\n"
        "    TargetPropertyIndexes = (\n"
        "      '')\n"
        "  end\n"
        "  object P2PConnection1: TzelP2PConnection\n"
        "    Source = Edit1\n"
        "    Target = Grid1\n"
        "    SourceProperty = 'Text'\n"
        "    SourceEvent = 'OnChange'\n"
        "    TargetProperty = 'Cells'\n"
        "    SourcePropertyIndexes = ()\n"
        "    TargetPropertyIndexes = (\n"
        "      '1'\n"
        "      '2')\n"
        "  end\n"
        "end\n";
    // Only the list's part is compared, wherever it stands in the form.
    EXPECT_NE(text.find(Indent(lists)), std::string::npos) << text;

    TTestForm* loaded = Read(text);
    EXPECT_EQ(WriteComponentToText(loaded), text);
    auto* list = Find<TzelConnectionList>(loaded, "ConnectionList1");
    ASSERT_EQ(list->GetConnectionCount(), 2);
    EXPECT_EQ(list->GetConnection(0)->GetName(), "P2PConnection2");
    auto* back = static_cast<TzelP2PConnection*>(list->GetConnection(1));
    const Variant& indexes = back->GetTargetPropertyIndex();
    ASSERT_EQ(indexes.ArrayHighBound(1), 1);
    // Only the letters are stored, so the integer 1 comes back as a string.
    EXPECT_EQ(indexes.GetElement({0}).VType(), varString);
    EXPECT_EQ(indexes.GetElement({1}).AsString(), "2");
    // () comes back as an empty array, not as the one unassigned element of a new connection.
    EXPECT_EQ(back->GetSourcePropertyIndex().ArrayHighBound(1), -1);
    auto* grid = Find<TTestGrid>(loaded, "Grid1");
    EXPECT_EQ(grid->GetCells(1, 2), "x");  // the adapter converts the strings
    Find<TTestEdit>(loaded, "Edit1")->SetText("y");
    EXPECT_EQ(grid->GetCells(1, 2), "y");
}

// Whatever is stored is taken while loading: unknown names, lists that fit no member.
TEST_F(Streaming, NothingIsValidatedWhileLoading) {
    // Written by hand, because the setters outside loading would refuse this: NoSuchProperty does
    // not exist, it gets two indexes, and Text, which takes none, gets one.
    const String text =
        "object Form2: TTestForm\n"
        "  object EditA: TTestEdit\n"
        "  end\n"
        "  object ListA: TzelConnectionList\n"
        "    object Odd: TzelP2PConnection\n"
        "      Source = EditA\n"
        "      Target = EditA\n"
        "      SourceProperty = 'NoSuchProperty'\n"
        "      SourceEvent = 'OnNothing'\n"
        "      TargetProperty = 'Text'\n"
        "      TargetEvent = 'OnChange'\n"
        "      SourcePropertyIndexes = (\n"
        "        '5'\n"
        "        'abc')\n"
        "      TargetPropertyIndexes = (\n"
        "        '1')\n"
        "    end\n"
        "  end\n"
        "end\n";
    TTestForm* loaded = Read(text);
    auto* c = Find<TzelP2PConnection>(loaded, "Odd");
    EXPECT_EQ(c->GetConnectionList(), Find<TzelConnectionList>(loaded, "ListA"));
    EXPECT_EQ(c->GetSourceProperty(), "NoSuchProperty");
    EXPECT_EQ(c->GetSourceEvent(), "OnNothing");
    const Variant& indexes = c->GetSourcePropertyIndex();
    ASSERT_EQ(indexes.ArrayLowBound(1), 0);
    ASSERT_EQ(indexes.ArrayHighBound(1), 1);
    EXPECT_EQ(indexes.GetElement({0}).VType(), varString);
    EXPECT_EQ(indexes.GetElement({0}).AsString(), "5");
    EXPECT_EQ(indexes.GetElement({1}).AsString(), "abc");
    EXPECT_EQ(c->GetTargetPropertyIndex().ArrayHighBound(1), 0);  // one more than Text has
    EXPECT_FALSE(c->Connect());
    // The target's OnChange exists, but one side that does not resolve keeps both from being
    // subscribed.
    EXPECT_EQ(ListenerCount(Find<TTestEdit>(loaded, "EditA")), 0);
}

TEST_F(Streaming, ADesignedFormStartsNothing) {
    // The root is made first so that it is in design mode before anything is read; Read then fills
    // it and TearDown frees it.
    auto* root = new TTestForm(nullptr);
    root->Design();
    TTestForm* loaded = Read("object Form1: TTestForm\n"
                             "  object Edit1: TTestEdit\n"
                             "    Text = 'designed'\n"
                             "  end\n"
                             "  object Label1: TTestLabel\n"
                             "  end\n" +
                                 Indent(PlainList) + "end\n",
                             root);
    ASSERT_EQ(loaded, root);
    auto* list = Find<TzelConnectionList>(loaded, "ConnectionList1");
    ASSERT_EQ(list->GetConnectionCount(), 1);
    // Text and connection were both loaded, so outside design mode the caption would be
    // "designed".
    EXPECT_EQ(Find<TTestLabel>(loaded, "Label1")->GetCaption(), "");
    EXPECT_EQ(ListenerCount(Find<TTestEdit>(loaded, "Edit1")), 0);
}

// Being in the list is not enough to be written: Foreign is in it, but its owner is another
// component than the form being stored.
TEST_F(Streaming, OnlyConnectionsOwnedByTheRootAreWritten) {
    TComponent elsewhere(nullptr);
    auto* foreign = Make<TzelP2PConnection>("Foreign", &elsewhere);
    foreign->SetConnectionList(List);
    Link("Mine", Edit1, "Text", Label1, "Caption");
    const String text = WriteComponentToText(Form);
    EXPECT_EQ(text.find("Foreign"), std::string::npos) << text;
    // Four blanks are two levels: Mine stands under the list, which stands under the form.
    EXPECT_NE(text.find("    object Mine: TzelP2PConnection\n"), std::string::npos) << text;
    // Written once, under the list: not again among the form's own components.
    EXPECT_EQ(text.find("object Mine"), text.rfind("object Mine"));
    // Freed while both its owner and its list still exist; elsewhere goes at the end of this test,
    // the list only in TearDown.
    foreign->Free();
}
