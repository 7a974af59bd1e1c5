// The tokenizer, the descriptor language and the four parsers.
#include <memory>

#include "platform/namehash.h"
#include "core_test_support.h"

using namespace core_test;

namespace {

// Checks how descriptor text is cut into tokens and turned into descriptions of properties,
// methods, constructors and events. Tests of readable text build their adapter through Described,
// whose InitMetaData runs the parsers, and then read the descriptions back. Where a parser is
// expected to fail, the adapter is a local variable instead, so that it outlives the exception and
// the surviving records can be counted. AllTokens drains a tokenizer by its position, which counts
// from 1, so a text of n characters is used up at n + 1.
std::vector<std::string> AllTokens(TStringTokenizer& Tokens) {
    std::vector<std::string> Result;
    while (Tokens.GetPosition() <= static_cast<Integer>(Tokens.GetText().size())) Result.push_back(Tokens.NextToken());
    return Result;
}

// Serves methods, constructors and events alike, since it needs nothing but GetArgCount and
// GetArgs. The names keep their declared order, so one comparison with a vector checks number,
// order and spelling.
template <class Info>
std::vector<std::string> ArgNames(const Info* Described) {
    std::vector<std::string> Names;
    for (Integer I = 0; I < Described->GetArgCount(); ++I) Names.push_back(Described->GetArgs(I)->GetName());
    return Names;
}

std::unique_ptr<TDescribedAdapter> Described(std::string Properties, std::string Methods = "",
                                             std::string Constructors = "", std::string Events = "") {
    auto Adapter = std::make_unique<TDescribedAdapter>(std::move(Properties), std::move(Methods),
                                                       std::move(Constructors), std::move(Events));
    // An exception raised here destroys the adapter together with what it had read, so a test that
    // inspects the remains of a failure has to create its adapter itself.
    Adapter->InitMetaData();
    return Adapter;
}

}  // namespace

// A cut needs both delimiter characters side by side and in order, so a lone ':' or '.' stays in
// its token and "x-+y+-z" is cut once, at "+-". In "a::::b" the position goes 1, 4, 6, 7 and
// yields "a", "" and "b". A delimiter at the very end adds no empty token: after "a" in "a::" the
// position is 4, already past the 3 characters.
TEST(Tokenizer, CutsAtTwoCharacterDelimiters) {
    struct Case {
        const char* Text;
        const char* Delimiter;
        std::vector<std::string> Tokens;
    } const Cases[] = {
        {"", "::", {}},
        {"abc", "::", {"abc"}},
        {"a::b", "::", {"a", "b"}},
        {"a::::b", "::", {"a", "", "b"}},
        {"a:b::c", "::", {"a:b", "c"}},
        {"a::", "::", {"a"}},
        {"a:", "::", {"a:"}},
        {"::", "::", {""}},
        {":::", "::", {"", ":"}},
        {"psReadable..psWritable", "..", {"psReadable", "psWritable"}},
        {"A.B..C", "..", {"A.B", "C"}},
        {"x-+y+-z", "+-", {"x-+y", "z"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        TStringTokenizer Tokens(C.Text, C.Delimiter);
        // The start is 1 for the empty text as well, where it already lies past the end and
        // AllTokens reads nothing.
        EXPECT_EQ(Tokens.GetPosition(), 1);
        EXPECT_EQ(AllTokens(Tokens), C.Tokens);
        // Past the end: empty tokens, and the position stays.
        const Integer End = Tokens.GetPosition();
        // The descriptor parsers depend on this: a record that is cut short goes on reading and
        // gets empty tokens instead of an exception from the tokenizer.
        EXPECT_EQ(Tokens.NextToken(), "");
        EXPECT_EQ(Tokens.GetPosition(), End);
        EXPECT_TRUE(Tokens.EndOfText());
    }
}

// EndOfText turns true on the last character, not behind it, so it can be true while one more
// token is still to be had.
TEST(Tokenizer, EndOfTextWhenAtMostOneCharacterIsLeft) {
    TStringTokenizer Tokens("Create::0", "::");
    EXPECT_FALSE(Tokens.EndOfText());
    EXPECT_EQ(Tokens.NextToken(), "Create");
    // "Create" fills positions 1 to 6 and the delimiter 7 and 8, so the next token starts at 9,
    // which is also the length of the text.
    EXPECT_EQ(Tokens.GetPosition(), 9);
    EXPECT_TRUE(Tokens.EndOfText());  // only the "0" is left
    EXPECT_EQ(Tokens.NextToken(), "0");
    EXPECT_EQ(Tokens.GetPosition(), 10);

    // One more character changes the answer: after "a" the position is 4 of 5, so two characters
    // are left and the text has not ended.
    TStringTokenizer Two("a::bc", "::");
    Two.NextToken();
    EXPECT_FALSE(Two.EndOfText());
}

// The length is checked on construction, so a tokenizer with a delimiter of one or three
// characters never comes into being.
TEST(Tokenizer, RefusesADelimiterThatIsNotTwoCharacters) {
    EXPECT_THROW(TStringTokenizer("a:b", ":"), EInvalidOperation);
    EXPECT_THROW(TStringTokenizer("a:b", ":::"), EInvalidOperation);
}

TEST(Descriptors, WorkedExampleOfTheListAdapters) {
    // A property record is kind, name, styles joined by "..", visibility, index count and that
    // many index names; an event record lacks the style. A method record is name, style, count and
    // arguments, and a constructor record is name, count and arguments. Nothing separates records
    // from each other, so the count tells where the next one starts: the 1 of Items claims
    // "Index", and the "Define" after it opens List.
    auto Adapter = Described(
        "Define::Capacity::psReadable..psWritable::pvPublic::0::Define::Count::psReadable..psWritable::pvPublic::0::"
        "Define::Items::psReadable..psWritable..psIndexed::pvPublic::1::Index::Define::List::psReadable::pvPublic::0",
        "Add::msFunction::1::Item::Clear::msProcedure::0::Delete::msProcedure::1::Index", "Create::2::AOwner::ItemClass",
        "Define::OnChange::pvPublic::1::Sender::Define::OnChanging::pvPublic::1::Sender");

    struct PropertyCase {
        const char* Name;
        TzelPropertyStyle Style;
        std::vector<std::string> Indexes;
    } const Properties[] = {
        {"Capacity", {psReadable, psWritable}, {}},
        {"Count", {psReadable, psWritable}, {}},
        {"Items", {psReadable, psWritable, psIndexed}, {"Index"}},
        {"List", {psReadable}, {}},
    };
    // An assertion rather than an expectation, because the loop below indexes the list and the
    // table up to 3.
    ASSERT_EQ(Adapter->GetPropertyCount(), 4);
    for (Integer I = 0; I < 4; ++I) {
        const PropertyCase& Want = Properties[I];
        SCOPED_TRACE(Want.Name);
        TzelPropertyInfo* Got = Adapter->GetProperties(I);
        EXPECT_EQ(Got->GetName(), Want.Name);
        EXPECT_EQ(Got->GetStyle(), Want.Style);
        EXPECT_EQ(Got->GetVisibility(), pvPublic);
        EXPECT_EQ(Got->GetAdapter(), Adapter.get());
        ASSERT_EQ(Got->GetIndexCount(), static_cast<Integer>(Want.Indexes.size()));
        for (Integer J = 0; J < Got->GetIndexCount(); ++J) {
            EXPECT_EQ(Got->GetIndexes(J)->GetName(), Want.Indexes[static_cast<std::size_t>(J)]);
            EXPECT_EQ(Got->GetIndexes(J)->GetAdapter(), Adapter.get());
            // Parsing gives an index its name and adapter but no value; that stays empty until
            // someone calls SetValue.
            EXPECT_TRUE(Got->GetIndexes(J)->GetValue().IsEmpty());
        }
    }
    EXPECT_EQ(Adapter->GetProperties(2)->GetStyle().Bits(), 7);  // one byte, bits 1, 2, 4

    ASSERT_EQ(Adapter->GetMethodCount(), 3);
    EXPECT_EQ(Adapter->GetMethods(0)->GetName(), "Add");
    EXPECT_EQ(Adapter->GetMethods(0)->GetStyle(), msFunction);
    EXPECT_EQ(ArgNames(Adapter->GetMethods(0)), std::vector<std::string>{"Item"});
    EXPECT_TRUE(Adapter->GetMethods(0)->GetResult().IsEmpty());
    EXPECT_EQ(Adapter->GetMethods(1)->GetName(), "Clear");
    EXPECT_EQ(Adapter->GetMethods(1)->GetStyle(), msProcedure);
    EXPECT_EQ(Adapter->GetMethods(1)->GetArgCount(), 0);
    EXPECT_EQ(ArgNames(Adapter->GetMethods(2)), std::vector<std::string>{"Index"});

    ASSERT_EQ(Adapter->GetConstructorCount(), 1);
    EXPECT_EQ(Adapter->GetConstructors(0)->GetName(), "Create");
    EXPECT_EQ(ArgNames(Adapter->GetConstructors(0)), (std::vector<std::string>{"AOwner", "ItemClass"}));

    ASSERT_EQ(Adapter->GetEventCount(), 2);
    for (Integer I = 0; I < 2; ++I) {
        EXPECT_EQ(Adapter->GetEvents(I)->GetVisibility(), pvPublic);
        EXPECT_EQ(ArgNames(Adapter->GetEvents(I)), std::vector<std::string>{"Sender"});
    }
    EXPECT_EQ(Adapter->GetEvents(1)->GetName(), "OnChanging");
}

// After "Create" the tokenizer stands on the last of 9 characters and EndOfText is already true,
// yet the count must still be read. The end may therefore be tested between records, but not
// between the tokens of one record.
TEST(Descriptors, ARecordReadsItsLastOneCharacterToken) {
    auto Adapter = Described("", "", "Create::0");
    ASSERT_EQ(Adapter->GetConstructorCount(), 1);
    EXPECT_EQ(Adapter->GetConstructors(0)->GetName(), "Create");
    EXPECT_EQ(Adapter->GetConstructors(0)->GetArgCount(), 0);
}

// An Override record ends with its visibility and carries no count. The "0" written behind it is
// left over as a single character, which EndOfText counts as the end, so the parser stops there
// without an error.
TEST(Descriptors, ALoneTrailingCharacterEndsTheDescriptor) {
    const std::string Base = "Define::Self::psReadable::pvPublic::0::";
    const std::string Override = "Override::Self::psReadable..psWritable::pvPublished::0";

    auto Adapter = Described(Base + Override);
    ASSERT_EQ(Adapter->GetPropertyCount(), 1);
    EXPECT_EQ(Adapter->GetProperties(0)->GetStyle(), (TzelPropertyStyle{psReadable, psWritable}));
    EXPECT_EQ(Adapter->GetProperties(0)->GetVisibility(), pvPublished);

    // Two characters left: they are read as the kind of another record.
    TDescribedAdapter Longer(Base + Override + "0", "", "", "");
    // The leftover is now "00", so EndOfText is false and the parser reads "00" as a record kind,
    // which is neither Define nor Override.
    EXPECT_EQ(GeneralExceptionMessage([&] { Longer.InitMetaData(); }), "Invalid property define token!");
    EXPECT_EQ(Longer.GetPropertyCount(), 1);  // what was read before the failing record stays
}

// Define appends even when the name is already listed, while Override finds the first description
// of its name and changes that object. Here the list becomes Canvas, ClientHeight, Canvas,
// ClientHeight, and the two Overrides that find their name change entries 0 and 1.
TEST(Descriptors, OverrideChangesTheFirstDescriptionInPlace) {
    auto Adapter = Described(
        "Define::Canvas::psReadable::pvProtected::0::Define::ClientHeight::psReadable..psWritable::pvPublic::0::"
        "Define::Canvas::psReadable..psWritable::pvPublished::0::"
        "Override::Canvas::::pvPublic::Override::ClientHeight::psWritable::pvProtected::"
        "Override::Missing::psReadable::pvPublished::Define::ClientHeight::psReadable::pvPublished::0",
        "", "", "Define::OnClick::pvProtected::1::Sender::Define::OnClick::pvPublic::0::Override::OnClick::pvPublished");

    ASSERT_EQ(Adapter->GetPropertyCount(), 4);  // an Override appends nothing, not even for a missing name
    TzelPropertyInfo* Canvas = Adapter->GetProperties(0);
    EXPECT_EQ(Canvas->GetStyle(), TzelPropertyStyle{psReadable});  // an empty style keeps the old one
    EXPECT_EQ(Canvas->GetVisibility(), pvPublic);                  // the visibility always replaces
    TzelPropertyInfo* ClientHeight = Adapter->GetProperties(1);
    EXPECT_EQ(ClientHeight->GetStyle(), TzelPropertyStyle{psWritable});  // replaced whole, not merged
    EXPECT_EQ(ClientHeight->GetVisibility(), pvProtected);
    TzelPropertyInfo* SecondCanvas = Adapter->GetProperties(2);
    EXPECT_EQ(SecondCanvas->GetStyle(), (TzelPropertyStyle{psReadable, psWritable}));
    EXPECT_EQ(SecondCanvas->GetVisibility(), pvPublished);
    // An Override of an unknown name is passed over without an error, and its tokens are still
    // consumed, so the Define behind it is read correctly.
    EXPECT_EQ(Adapter->FindProperty("Missing"), nullptr);
    EXPECT_EQ(Adapter->FindProperty("ClientHeight"), ClientHeight);  // not the one defined after the Overrides

    ASSERT_EQ(Adapter->GetEventCount(), 2);
    EXPECT_EQ(Adapter->GetEvents(0)->GetVisibility(), pvPublished);
    // An event Override carries no arguments, so the one that Define read for the first OnClick
    // stays.
    EXPECT_EQ(Adapter->GetEvents(0)->GetArgCount(), 1);
    EXPECT_EQ(Adapter->GetEvents(1)->GetVisibility(), pvPublic);
}

// Override searches the list as it stands, whoever put the entry there. The change goes through
// the shared pointer, so the description that Inner owns changes although Outer read the text.
TEST(Descriptors, OverrideSeesWhatABaseAdapterListedAndWhatCameEarlier) {
    // The variable adapter's way: the list already holds another adapter's description.
    TDescribedAdapter Inner("Define::Self::psReadable::pvPublic::0", "", "", "");
    Inner.InitMetaData();
    TDescribedAdapter Outer;
    Outer.GetPropertyList()->Add(Inner.GetProperties(0));
    // Calling the parser directly keeps the entry added above; InitMetaData drops it, as the end
    // of this test shows.
    Outer.ReadZELProperties("Override::Self::psReadable..psWritable::pvPublished::0");
    EXPECT_EQ(Inner.GetProperties(0)->GetStyle(), (TzelPropertyStyle{psReadable, psWritable}));
    EXPECT_EQ(Outer.FindProperty("Self"), Inner.GetProperties(0));
    Outer.InitMetaData();  // lets go of the borrowed description without releasing it
    EXPECT_EQ(Outer.GetPropertyCount(), 0);
    // Had Outer released the borrowed description, this would read freed memory.
    EXPECT_EQ(Inner.GetProperties(0)->GetName(), "Self");
}

// Single colons, dots and spaces have no meaning inside a name, and nothing is trimmed. Because
// Find compares exactly, an argument written as " V " has to be looked up with both spaces.
TEST(Descriptors, NamesAreTakenAsWritten) {
    auto Adapter = Described("Define::A:B.C::psReadable::pvPublic::2::X.Y::x:y", "Do it::msProcedure::1:: V ");
    ASSERT_EQ(Adapter->GetPropertyCount(), 1);
    EXPECT_EQ(Adapter->GetProperties(0)->GetName(), "A:B.C");
    EXPECT_EQ(Adapter->GetProperties(0)->GetIndexes(0)->GetName(), "X.Y");
    EXPECT_EQ(Adapter->GetProperties(0)->GetIndexes(1)->GetName(), "x:y");
    EXPECT_EQ(Adapter->GetMethods(0)->GetName(), "Do it");
    EXPECT_EQ(Adapter->GetMethods(0)->GetArgs(0)->GetName(), " V ");
}

// The parser does not ask whether text is left before it takes a token. The count decides alone: 2
// makes two indexes although one name is written.
TEST(Descriptors, ARecordCutShortReadsEmptyTokens) {
    // The style is the empty set and the missing index name is empty: no error.
    auto Adapter = Described("Define::Items::::pvPublic::2::Index");
    ASSERT_EQ(Adapter->GetPropertyCount(), 1);
    EXPECT_TRUE(Adapter->GetProperties(0)->GetStyle().Empty());
    ASSERT_EQ(Adapter->GetProperties(0)->GetIndexCount(), 2);
    EXPECT_EQ(Adapter->GetProperties(0)->GetIndexes(1)->GetName(), "");
}

TEST(Descriptors, EmptyDescriptorsDescribeNothing) {
    auto Adapter = Described("", "", "", "");
    EXPECT_EQ(Adapter->GetPropertyCount() + Adapter->GetMethodCount() + Adapter->GetConstructorCount() +
                  Adapter->GetEventCount(),
              0);
}

// A record joins the list once it has been read whole, so a failing one leaves nothing behind and
// Kept counts the definitions before it. A bad style set is quoted entire in front of the message,
// not just its wrong member, and a missing visibility leaves a message that begins with a space.
// Record kinds and method styles are reported without the offending text.
TEST(Descriptors, FailuresNameTheFaultAndKeepEarlierRecords) {
    // The values also serve as indexes into Counts below, so the two orders must agree.
    enum Kind { Properties, Methods, Constructors, Events };
    struct Case {
        Kind Of;
        const char* Descriptor;
        const char* Message;
        Integer Kept;
    } const Cases[] = {
        {Properties, "Definee::A::psReadable::pvPublic::0", "Invalid property define token!", 0},
        {Properties, "Define::A::psReadable::pvPublic::0::Overide::A::psReadable::pvPublic",
         "Invalid property define token!", 1},
        {Events, "Define::OnA::pvPublic::0::Bogus::OnB::pvPublic::0", "Invalid property define token!", 1},
        {Properties, "Define::A::psReadable::pvPublic::0::Define::B::psReadable..psBogus::pvPublic::0",
         "psReadable..psBogus Invalid property style property!", 1},
        {Properties, "Define::A::readable::pvPublic::0", "readable Invalid property style property!", 0},
        {Properties, "Define::A::psReadable::pvPrivate::0", "pvPrivate Invalid property visibility property!", 0},
        {Properties, "Define::A::psReadable::pvPublic::0::Override::A::::public",
         "public Invalid property visibility property!", 1},
        {Properties, "Define::A::psReadable", " Invalid property visibility property!", 0},
        {Methods, "Clear::msProcedure::0::Add::msFunc::1::Item", "Invalid method style property!", 1},
        {Methods, "Clear", "Invalid method style property!", 0},
        {Events, "Define::OnA::pvHidden::1::Sender", "pvHidden Invalid event property visibility property!", 0},
        {Events, "Define::OnA::pvPublic::0::Override::OnA::pvpublic",
         "pvpublic Invalid event property visibility property!", 1},
        {Events, "Define::OnA", " Invalid event property visibility property!", 0},
        {Properties, "Define::A::psReadable::pvPublic::-1", "'-1' is not a valid parameter count", 0},
        {Constructors, "Create::0::Make::1000000", "'1000000' is not a valid parameter count", 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Descriptor);
        TDescribedAdapter Adapter;
        const std::string Message = GeneralExceptionMessage([&] {
            switch (C.Of) {
                case Properties: Adapter.ReadZELProperties(C.Descriptor); break;
                case Methods: Adapter.ReadZELMethods(C.Descriptor); break;
                case Constructors: Adapter.ReadZELConstructors(C.Descriptor); break;
                case Events: Adapter.ReadZELEvents(C.Descriptor); break;
            }
        });
        EXPECT_EQ(Message, C.Message);
        const Integer Counts[] = {Adapter.GetPropertyCount(), Adapter.GetMethodCount(), Adapter.GetConstructorCount(),
                                  Adapter.GetEventCount()};
        EXPECT_EQ(Counts[C.Of], C.Kept);
    }
}

// Text that is no integer fails in the conversion itself, with EConvertError. That differs from -1
// and 1000000 in the table above, which convert and are then refused as counts.
TEST(Descriptors, ACountThatIsNoIntegerRaisesTheConversionError) {
    struct Case {
        const char* Descriptor;
        const char* Count;
    } const Cases[] = {
        {"Define::A::psReadable::pvPublic::one", "one"},
        {"Define::A::psReadable::pvPublic::", ""},
        {"Define::A::psReadable::pvPublic:: 1", " 1"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Descriptor);
        std::string Expected;
        // The expected message comes from StrToInt itself, so the test does not depend on its
        // wording and shows that the parser passes the error on unchanged.
        try {
            StrToInt(C.Count);
        } catch (const EConvertError& E) {
            Expected = E.Message();
        }
        // Makes sure StrToInt did raise for this text, the one with the leading space included;
        // otherwise the comparison below would be made against an empty message.
        ASSERT_FALSE(Expected.empty());
        TDescribedAdapter Adapter;
        try {
            Adapter.ReadZELProperties(C.Descriptor);
            ADD_FAILURE() << "nothing raised";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), Expected);
        }
        EXPECT_EQ(Adapter.GetPropertyCount(), 0);
    }
}

// Put has two arguments called Index, at positions 1 and 2, and the earlier one is returned. Case
// and trailing spaces matter, and a name that is not there gives nullptr instead of an exception.
TEST(Descriptors, FindReturnsTheFirstParameterOfExactlyThatName) {
    auto Adapter = Described("", "Put::msProcedure::3::S::Index::Index", "Create::1::Index",
                             "Define::OnDraw::pvPublic::2::Sender::Index");
    const TzelMethodInfo* Put = Adapter->GetMethods(0);
    EXPECT_EQ(Put->Find("Index"), Put->GetArgs(1));
    EXPECT_EQ(Put->Find("index"), nullptr);
    EXPECT_EQ(Put->Find("S"), Put->GetArgs(0));
    EXPECT_EQ(Adapter->GetConstructors(0)->Find("Index"), Adapter->GetConstructors(0)->GetArgs(0));
    EXPECT_EQ(Adapter->GetEvents(0)->Find("Index"), Adapter->GetEvents(0)->GetArgs(1));
    EXPECT_EQ(Adapter->GetEvents(0)->Find("Sender "), nullptr);
}

TEST(Descriptions, ValuesAreKeptUntilWrittenAgainAndIndexesAreChecked) {
    auto Adapter = Described("Define::Items::psReadable..psIndexed::pvPublic::1::Index", "Get::msFunction::1::Key");
    TzelPropertyInfo* Items = Adapter->FindProperty("Items");
    Items->GetIndexes(0)->SetValue(Variant(Integer(3)));
    // Looks the property up again on purpose: the value lives in the description object, so any
    // later lookup sees the 3 that was set through the first pointer.
    EXPECT_EQ(Adapter->FindProperty("Items")->GetIndexes(0)->GetValue().AsInteger(), 3);
    TzelMethodInfo* Get = Adapter->FindMethod("Get");
    Get->SetResult(Variant("x"));
    EXPECT_EQ(Get->GetResult().AsString(), "x");
    // Items has one index, so position 1 is the first invalid one; -1 in the next check lies just
    // below the valid range.
    EXPECT_THROW(Items->GetIndexes(1), EListError);
    EXPECT_THROW(Get->GetArgs(-1), EListError);
}

// A description can be built without an adapter or descriptor text. The parameters made with new
// belong to the event from then on, so the caller must not delete them.
TEST(Descriptions, HandMadeOnesOwnTheirParameters) {
    TzelArguments Args{new TzelParameterInfo(nullptr, "A"), new TzelParameterInfo(nullptr, "B")};
    TzelEventInfo Event(nullptr, "OnX", Args, pvPublished);
    Args.clear();  // the description holds its own array
    EXPECT_EQ(Event.GetArgCount(), 2);
    EXPECT_EQ(Event.Find("B")->GetName(), "B");
    EXPECT_EQ(Event.GetVisibility(), pvPublished);
}

// Names compare a word at a time: a difference at any position of any length is seen.
TEST(NameCompare, SeesEveryDifference) {
    // 24 letters fill three words of 8 bytes, so lengths 0 to 24 include both whole words and
    // every remainder from 1 to 7. Neither the 'Z' nor the "y" used below occurs among them, so
    // each change is a real difference.
    const String Letters = "abcdefghijklmnopqrstuvwx";
    for (std::size_t Length = 0; Length <= Letters.size(); ++Length) {
        const String Name = Letters.substr(0, Length);
        const String Copy = Name;  // other memory, same bytes
        EXPECT_TRUE(zel_detail::SameName(Name, Copy)) << Name;
        // Same beginning, one character more: comparing just the bytes of the shorter name would
        // call these two equal.
        EXPECT_FALSE(zel_detail::SameName(Name, Name + "y")) << Name;
        for (std::size_t At = 0; At < Length; ++At) {
            String Other = Name;
            Other[At] = 'Z';
            EXPECT_FALSE(zel_detail::SameName(Name, Other)) << Name << " at " << At;
        }
    }
}
