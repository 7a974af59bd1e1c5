// Forms, checks, descriptions and conversions of the zel host, and its command line.
#include "tools/zel/zelhost.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "connections/zeldiagnose.h"
#include "core/zelregistry.h"
#include "package/zelpackage.h"
#include "platform/basicaction.h"
#include "platform/classreg.h"
#include "platform/formload.h"
#include "platform/forms.h"
#include "platform/rtlconsts.h"
#include "platform/stringlist.h"
#include "platform/textform.h"
#include "tools/zel/zeldesign.h"
#include "tools/zel/zelinput.h"
#include "tools/zel/zelservecommand.h"
#include "variables/zelvar.h"

// zelMain calls this just before it dispatches a command, after the help and version requests have
// returned, so those print without loading the package.
void zelHostInitialization() {
    LoadZELPackage();
    RegisterClasses({TForm::StaticClass(), TDataModule::StaticClass(), TBasicAction::StaticClass(),
                     TStringList::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// Messages

// The library's own escaping, so host and reader messages read alike.
String zelPrintable(std::string_view Text) { return PrintableText(Text); }

// Looks for the library's exception type first because its Message() is a String that carries its
// own length. An exception of another family, such as std::bad_alloc, falls back to what(), and
// both results are made printable.
String zelMessageOf(const std::exception& E) {
    if (const auto* library = dynamic_cast<const Exception*>(&E)) return zelPrintable(library->Message());
    return zelPrintable(E.what());
}

// ---------------------------------------------------------------------------------------------
// Form files

namespace {

// A directory opens and reads as empty, which would run no script or look like an empty form.
void RequireRegularFile(const String& FileName) {
    // The overload that takes an error_code reports through it instead of throwing
    // std::filesystem's own exception type.
    std::error_code error;
    const auto status = std::filesystem::status(FileName, error);
    // A path that is missing or cannot be examined passes on purpose: the open in ReadFile then
    // fails and reports the system's reason from errno.
    if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return;
    throw EFOpenError("cannot open " + FileName + ": " +
                      (std::filesystem::is_directory(status) ? "it is a directory" : "it is not a regular file"));
}

// Returns the bytes exactly as stored. Binary mode matters because a form may hold any byte, and
// the offsets quoted in messages count from the start of the file.
String ReadFile(const String& FileName) {
    RequireRegularFile(FileName);
    std::ifstream file(FileName, std::ios::binary);
    if (!file) throw EFOpenError("cannot open " + FileName + ": " + std::strerror(errno));
    std::ostringstream bytes;
    // An empty file inserts no characters, which sets failbit on bytes and not on file, so the
    // result is an empty string and not an error.
    bytes << file.rdbuf();
    if (file.bad()) throw EReadError("cannot read " + FileName);
    return bytes.str();
}

// Opening truncates an existing file at once, so a caller must have all of Bytes ready before the
// call.
void WriteFile(const String& FileName, const String& Bytes) {
    std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
    if (!file) throw EFCreateError("cannot create " + FileName + ": " + std::strerror(errno));
    file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    // Closing flushes what is still buffered and records a failure in the stream state, so the one
    // test that follows covers both the write and the flush.
    file.close();
    if (!file) throw EWriteError("cannot write " + FileName);
}

// The length test comes first so that memcmp does not read past the end of a short file. Whatever
// lacks the signature, an empty file included, is treated as text.
bool IsBinaryForm(const String& Bytes) {
    return Bytes.size() >= sizeof FilerSignature && std::memcmp(Bytes.data(), FilerSignature, sizeof FilerSignature) == 0;
}

// Besides serving zelConvertForm, this lets zelLoadForm read the header of a text form with the
// same TReader code as that of a binary one.
String TextToBinary(const String& Text) {
    TStringStream input(Text);
    TStringStream output;
    ObjectTextToBinary(&input, &output);
    return output.GetDataString();
}

String BinaryToText(const String& Binary) {
    TStringStream input(Binary);
    TStringStream output;
    ObjectBinaryToText(&input, &output);
    return output.GetDataString();
}

// Where the root header's items are, for messages: an offset into a binary form, the line of the
// first object of a text form (the only place a text form's header can be).
class THeaderPosition {
public:
    // A negative line marks a binary form. Lines of a text form start at 1, so the two cases
    // cannot collide.
    static THeaderPosition Binary() { return THeaderPosition(-1); }
    static THeaderPosition Text(const String& Text) {
        const std::size_t first = Text.find_first_not_of(" \t\r\n");
        const auto before = Text.begin() + static_cast<std::ptrdiff_t>(std::min(first, Text.size()));
        return THeaderPosition(1 + static_cast<Integer>(std::count(Text.begin(), before, '\n')));
    }
    // Offset is ignored for a text form: it counts bytes of the converted binary, which mean
    // nothing in the file the user has.
    String Describe(Integer Offset) const {
        return FLine < 0 ? Fmt(rtl::SAtOffset, {IntToStr(Offset)}) : Fmt(rtl::SOnLine, {IntToStr(FLine)});
    }

private:
    explicit THeaderPosition(Integer Line) : FLine(Line) {}
    Integer FLine;
};

// What zelLoadForm needs before it can create the root. The positions are kept as finished text
// because they are quoted later, when the reader that knew them is gone.
struct TRootHeader {
    String ClassName;
    String Name;
    String ClassAt;  // " at offset 5", " on line 1"
    String NameAt;
};

// Reads just the start of the form through a stream and reader of its own, so the full load that
// follows begins again at the first byte.
TRootHeader ReadRootHeader(const String& Binary, const THeaderPosition& Where) {
    TStringStream stream(Binary);
    TReader reader(&stream, 256);
    TRootHeader header;
    // Moved forward before each item is read, so a failure is reported at the start of the item
    // that could not be read. A bad signature in a binary form is thus placed at offset 0.
    Integer at = 0;
    try {
        reader.ReadSignature();
        at = reader.GetPosition();
        // The flags and position are read merely to step over them and reach the class name.
        TFilerFlags flags;
        Integer position = 0;
        reader.ReadPrefix(flags, position);
        at = reader.GetPosition();
        header.ClassName = reader.ReadStr();
        header.ClassAt = Where.Describe(at);
        at = reader.GetPosition();
        header.Name = reader.ReadStr();
        header.NameAt = Where.Describe(at);
    } catch (Exception& e) {
        // The exception is caught by reference, changed in place and rethrown with a bare throw,
        // so callers see the longer message and still the original exception type.
        e.SetMessage(e.Message() + Where.Describe(at));
        throw;
    }
    return header;
}

// The designer names a designed root: the reader leaves that name alone.
void NameDesignedRoot(TComponent* Form, const TRootHeader& Header) {
    // A root stored without a name keeps the one it has, and with no name to set there is no
    // position to report.
    if (Header.Name.empty()) return;
    try {
        // A name that SetName refuses fails the load, with the place of the name in the file added
        // to the message.
        Form->SetName(Header.Name);
    } catch (Exception& e) {
        e.SetMessage(e.Message() + Header.NameAt);
        throw;
    }
}

}  // namespace

// Works in two passes: the header gives the class, which is looked up and checked, and then the
// same bytes are read in full into a new root. Checking first lets an unsuitable class be reported
// by name and position before anything is created.
TComponent* zelLoadForm(const String& FileName, bool Design) {
    const String bytes = ReadFile(FileName);
    const bool binary = IsBinaryForm(bytes);
    // A text form is converted here for its header alone. The position is taken from the original
    // text, so messages name a line the user can find.
    const TRootHeader header = binary ? ReadRootHeader(bytes, THeaderPosition::Binary())
                                      : ReadRootHeader(TextToBinary(bytes), THeaderPosition::Text(bytes));
    const String root = header.Name.empty() ? String("the form's root") : "the form's root " + header.Name;
    TClass cls = GetClass(header.ClassName);
    if (!cls) throw EClassNotFound("class " + header.ClassName + " of " + root + " is not registered" + header.ClassAt);
    // Being registered is not enough: the registry also holds classes that are no components, and
    // the root has to be a component that can be created.
    if (!cls->IsComponentClass() || !cls->CanCreateComponent())
        throw EClassNotFound("class " + header.ClassName + " of " + root + " cannot be the root of a form" +
                             header.ClassAt);
    TComponent* form = nullptr;
    if (binary) {
        TStringStream stream(bytes);
        // The form is read from the original bytes, not from the stream used for the header, which
        // was already partly consumed.
        form = CreateFormFromStream(&stream, cls, nullptr, Design);
    } else {
        form = CreateFormFromText(bytes, cls, nullptr, Design);
    }
    // Naming happens only when designing, because the reader leaves a designed root's name alone.
    if (Design) {
        try {
            NameDesignedRoot(form, header);
        } catch (...) {
            // The caller has not received the pointer yet, so the root must be freed here or it
            // would leak.
            form->Free();
            throw;
        }
    }
    return form;
}

void zelConvertForm(const String& InFile, const String& OutFile) {
    const String bytes = ReadFile(InFile);
    // The direction follows the content, not the file names. The conversion is an argument, so it
    // finishes before WriteFile opens OutFile; a form that does not convert leaves an existing
    // OutFile as it was. InFile has been read completely by then, so both names may be the same
    // file.
    WriteFile(OutFile, IsBinaryForm(bytes) ? BinaryToText(bytes) : TextToBinary(bytes));
}

// ---------------------------------------------------------------------------------------------
// Checks

std::vector<String> zelCheckForm(TComponent* Root) {
    std::vector<String> lines;
    // Walks the components Root itself reports, in their order, which gives the lines their order
    // too.
    for (Integer i = 0; i < Root->GetComponentCount(); ++i) {
        TComponent* c = Root->GetComponents(i);
        if (c->InheritsFrom(TzelConnectionList::StaticClass())) {
            auto* list = static_cast<TzelConnectionList*>(c);
            for (Integer k = 0; k < list->GetConnectionCount(); ++k) {
                TzelConnection* connection = list->GetConnection(k);
                // An empty answer means nothing is missing, and the connection gets no line.
                const String why = zelWhyNotConnected(connection);
                if (!why.empty()) lines.push_back(list->GetName() + "." + connection->GetName() + ": " + why);
            }
        } else if (c->InheritsFrom(TzelConnection::StaticClass()) &&
                   !static_cast<TzelConnection*>(c)->GetConnectionList()) {
            // A connection that belongs to a list is passed over in this branch, since the one
            // above reports connections through their list; otherwise it could be named twice.
            lines.push_back(c->GetName() + ": in no connection list, so nothing starts it");
        }
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Descriptions

namespace {

// Get maps a position to an object with a GetName. Two parameters Index and Value give
// "Index,Value", without a blank, and a Count of 0 gives an empty string.
String Parameters(Integer Count, auto Get) {
    String text;
    for (Integer i = 0; i < Count; ++i) text += (i ? "," : "") + Get(i)->GetName();
    return text;
}

String VisibilitySuffix(TzelPropertyVisibility Visibility) {
    switch (Visibility) {
        case pvProtected:
            return "/prot";
        case pvPublished:
            return "/publ";
        default:
            // Other visibilities add nothing, so an entry without a suffix is neither protected
            // nor published.
            return String();
    }
}

// Builds name, indexes, access and visibility in that order: a property Items with one index named
// Index that can be read and written becomes "Items[Index] rw".
String PropertyEntry(TzelPropertyInfo* P) {
    String entry = P->GetName();
    const TzelPropertyStyle style = P->GetStyle();
    // Either sign of an index is enough. A property with the indexed style but no listed indexes
    // is shown with empty brackets, as in "Items[]".
    if (style.Contains(psIndexed) || P->GetIndexCount() > 0)
        entry.append("[").append(Parameters(P->GetIndexCount(), [P](Integer i) { return P->GetIndexes(i); })).append("]");
    // The first part is made a String because two plain character pointers cannot be added. A
    // property with neither right yields an empty string, and the test below then leaves out the
    // blank as well.
    const String access = String(style.Contains(psReadable) ? "r" : "") + (style.Contains(psWritable) ? "w" : "");
    if (!access.empty()) entry += " " + access;
    return entry + VisibilitySuffix(P->GetVisibility());
}

// The arrow marks a method that returns a value: a function Add with the argument Item reads
// "Add(Item)→", a procedure ends at the bracket.
String MethodEntry(TzelMethodInfo* M) {
    return M->GetName() + "(" + Parameters(M->GetArgCount(), [M](Integer i) { return M->GetArgs(i); }) + ")" +
           (M->GetStyle() == msFunction ? "→" : "");
}

String ConstructorEntry(TzelConstructorInfo* C) {
    return C->GetName() + "(" + Parameters(C->GetArgCount(), [C](Integer i) { return C->GetArgs(i); }) + ")";
}

String EventEntry(TzelEventInfo* E) {
    return E->GetName() + "(" + Parameters(E->GetArgCount(), [E](Integer i) { return E->GetArgs(i); }) + ")" +
           VisibilitySuffix(E->GetVisibility());
}

// The title is written even when Count is 0, so a description has the same four headings for every
// class.
void Section(String& Out, const char* Title, Integer Count, auto Entry) {
    Out += String(Title) + "\n";
    for (Integer i = 0; i < Count; ++i) Out += "  " + Entry(i) + "\n";
}

// The registered spelling of a name.
struct TNameFinder {
    String Wanted;
    String Found;
    // Bound as the callback of TzelClassRegistry::Iterate. Visit cannot stop the iteration, so the
    // test for an empty Found makes the first match win.
    void Visit(const String& Name) {
        if (Found.empty() && SameText(Name, Wanted)) Found = Name;
    }
};

}  // namespace

// Makes a temporary adapter instance, asks it for its members and frees it. The text is returned
// complete or not at all, because a failure on the way raises.
String zelDescribeClass(const String& ClassName) {
    TClass cls = TzelClassRegistry::FindClassInfo(ClassName);
    if (!cls) throw Exception("no adapter is registered for " + ClassName);
    // The caller may have typed the name in another case; the second pass over the registry
    // recovers the spelling for the heading.
    TNameFinder finder{ClassName, String()};
    TzelClassRegistry::Iterate(TzelClassNameProc::Bind<&TNameFinder::Visit>(&finder));
    String header = finder.Found + ": " + cls->ClassName();
    TzelClassInfo* adapter = nullptr;
    // An adapter class that can be created without arguments is made directly. Variable adapters
    // need the name of a class, so they take the branch below.
    if (cls->CanCreate()) {
        adapter = static_cast<TzelClassInfo*>(cls->Create());
    } else if (cls->InheritsFrom(TzelVariableClassInfo::StaticClass())) {
        // A variable presents the members of the class it is set to; a new one holds TObject.
        adapter = new TzelVariableClassInfo("TObject");
        header += " (presenting TObject)";
    } else {
        throw Exception("the adapter class " + cls->ClassName() + " of " + ClassName + " cannot be made");
    }
    String text;
    try {
        adapter->InitMetaData();
        TzelClassInfo* a = adapter;
        text = header + "\n";
        Section(text, "Properties", a->GetPropertyCount(), [a](Integer i) { return PropertyEntry(a->GetProperties(i)); });
        Section(text, "Methods", a->GetMethodCount(), [a](Integer i) { return MethodEntry(a->GetMethods(i)); });
        Section(text, "Constructors", a->GetConstructorCount(),
                [a](Integer i) { return ConstructorEntry(a->GetConstructors(i)); });
        Section(text, "Events", a->GetEventCount(), [a](Integer i) { return EventEntry(a->GetEvents(i)); });
    } catch (...) {
        // The adapter is held by a plain pointer, so both this path and the normal one must free
        // it.
        adapter->Free();
        throw;
    }
    adapter->Free();
    return text;
}

// ---------------------------------------------------------------------------------------------
// The command line

namespace {

// Not derived from std::exception, so handlers for failures of a running command do not take it;
// zelMain has a separate clause for it.
struct TUsageError {
    String Message;
};

struct TNameList {
    std::vector<String> Names;
    void Add(const String& Name) { Names.push_back(Name); }
};

// Whether Option is one of the space-separated Options.
bool Lists(std::string_view Options, std::string_view Option) {
    // The pieces of "-o --size" are cut at 0 to 2 and, after the blank, at 3 to 9, where find
    // returns npos and min supplies the size. Whole pieces are compared, so "--si" does not match.
    // An empty Options is looked at once, as one empty piece.
    for (std::size_t at = 0; at <= Options.size();) {
        const std::size_t end = std::min(Options.find(' ', at), Options.size());
        if (Options.substr(at, end - at) == Option) return true;
        at = end + 1;
    }
    return false;
}

TzelCommandArguments ParseArguments(std::string_view Command, std::span<const std::string> Args, bool TakesSources,
                                    std::string_view Options) {
    TzelCommandArguments parsed;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        // For a command without sources this test fails and "-e" falls through to the unknown
        // option error, unless its row lists it.
        if (TakesSources && (a == "-e" || a == "--script")) {
            if (i + 1 == Args.size()) throw TUsageError{a + " needs an argument"};
            // Advancing i consumes the next argument whatever it looks like, so a command or file
            // name that begins with '-' is accepted as a value.
            parsed.Sources.push_back({a == "--script", Args[++i]});
        } else if (a.size() > 1 && a[0] == '-' && Lists(Options, a)) {
            if (i + 1 == Args.size()) throw TUsageError{a + " needs an argument"};
            // A repeated option is kept as a further pair in the order given; choosing between
            // them is left to the handler.
            parsed.Options.emplace_back(a, Args[++i]);
        } else if (a.size() > 1 && a[0] == '-') {
            throw TUsageError{"unknown option " + a + " of " + String(Command)};
        } else {
            // A lone "-" arrives here too, because the option tests ask for more than one
            // character.
            parsed.Positional.push_back(a);
        }
    }
    return parsed;
}

int Run(const TzelCommandArguments& Args, TzelHostIO& IO) {
    // Scripts are read first, so that a missing one is reported before anything runs.
    std::vector<String> texts;
    // texts runs parallel to Args.Sources, and the loop below relies on equal indexes in both.
    for (const auto& source : Args.Sources) texts.push_back(source.Script ? ReadFile(source.Text) : source.Text);
    TzelSession session(IO.Out);
    // Dispatch has already checked the number of positional arguments, so the element exists.
    const String& form = Args.Positional[0];
    try {
        // Caught here and not in zelMain so that the message names the form instead of the
        // command.
        session.Load(form);
    } catch (const std::exception& e) {
        IO.Err << "zel: " << zelPrintable(form) << ": " << zelMessageOf(e) << "\n";
        return 2;
    }
    // A connection that did not connect copies nothing: say so before the commands run.
    for (const String& problem : zelCheckForm(session.GetRoot()))
        IO.Err << "zel: " << zelPrintable(form) << ": warning: " << zelPrintable(problem) << "\n";
    // One source of commands for the whole run: a modal form that a command opens reads the
    // commands after it, from whichever source they come.
    TzelCommandSource commands;
    // Counts the -e commands alone: with a script between two of them they are still numbered 1
    // and 2 in messages.
    int commandNo = 0;
    for (std::size_t i = 0; i < Args.Sources.size(); ++i) {
        if (Args.Sources[i].Script)
            commands.AddText(Args.Sources[i].Text, texts[i]);
        else
            commands.AddLine("-e", texts[i], ++commandNo);
    }
    // Standard input is read when no script or -e was given. The output stream is passed only for
    // a terminal, where prompts are wanted.
    if (Args.Sources.empty()) commands.AddStream(IO.In, "<stdin>", IO.Interactive ? &IO.Out : nullptr);
    return zelRunCommands(session, commands, IO.Err, Args.Sources.empty() && IO.Interactive);
}

// Loads the form in the designing state, so no connection starts while it is examined. Status 1
// means problems were found, 2 that the form did not load.
int Check(const TzelCommandArguments& Args, TzelHostIO& IO) {
    const String& form = Args.Positional[0];
    TComponent* root = nullptr;
    try {
        root = zelLoadForm(form, true);
    } catch (const std::exception& e) {
        IO.Err << "zel: " << zelPrintable(form) << ": " << zelMessageOf(e) << "\n";
        return 2;
    }
    std::vector<String> problems;
    try {
        problems = zelCheckForm(root);
    } catch (...) {
        root->Free();
        throw;
    }
    // The problems are strings that do not refer to the form, so it can be freed before they are
    // printed.
    root->Free();
    for (const String& p : problems) IO.Out << p << "\n";
    return problems.empty() ? 0 : 1;
}

int Classes(const TzelCommandArguments& /*Args*/, TzelHostIO& IO) {
    TNameList names;
    TzelClassRegistry::Iterate(TzelClassNameProc::Bind<&TNameList::Add>(&names));
    for (const String& n : names.Names) IO.Out << n << "\n";
    return 0;
}

int Describe(const TzelCommandArguments& Args, TzelHostIO& IO) {
    // The whole description is built before anything is written, so a class that cannot be
    // described leaves no partial output.
    IO.Out << zelDescribeClass(Args.Positional[0]);
    return 0;
}

int Convert(const TzelCommandArguments& Args, TzelHostIO& /*IO*/) {
    // Failures are not caught here; they reach zelMain, which prints them and returns 2.
    zelConvertForm(Args.Positional[0], Args.Positional[1]);
    return 0;
}

// One command of the command line: its help, its arguments and what runs it. A new command is a row
// here and a handler (in a file of its own for a group of commands).
struct TCommand {
    std::string_view Name;
    std::string_view Usage;
    std::string_view Text;
    // An exact number, not a minimum: Dispatch answers any other count with the usage line.
    std::size_t Positional;  // the number of positional arguments
    bool TakesSources;       // -e and --script
    int (*Handler)(const TzelCommandArguments& Args, TzelHostIO& IO);
    // Left empty, it makes every option outside -e and --script an error. An option listed here
    // must take a value, since ParseArguments consumes the argument after it.
    std::string_view Options = {};  // the options that take a value, separated by blanks ("-o --size")
};

// The order of the rows is the order in which PrintHelp lists the commands. "design" has no row,
// because zelMain hands it over before looking here.
constexpr TCommand Commands[] = {
    {"run", "zel run FORM [--script FILE]... [-e COMMAND]...",
     "Loads FORM (a text or binary form file) with its connections started, then runs the commands of\n"
     "each script and each -e, in the order given; with neither, reads commands from standard input.\n"
     "\n"
     "Commands, one per line; '#' at the start of a line or after a blank starts a comment:\n"
     "  get NAME.PROPERTY[INDEX, ...]            print the property as a literal\n"
     "  set NAME.PROPERTY[INDEX, ...] = VALUE    write the property\n"
     "  expect NAME.PROPERTY[INDEX, ...] = VALUE stop with status 1 unless the property equals VALUE\n"
     "  call NAME.METHOD(ARG, ...)               invoke; print the arguments afterwards and the result\n"
     "  watch NAME.EVENT                         print a line each time the event fires\n"
     "  create CLASS NAME                        make an object of a registered class\n"
     "  free NAME                                free an object\n"
     "  echo TEXT                                print TEXT\n"
     "and what a person does and sees (docs/scripts.md has them all):\n"
     "  click NAME [at X,Y] | click X,Y          a left click (dblclick, rightclick, press, release, move alike)\n"
     "  drag NAME to NAME2 | drag NAME by DX,DY  a press, moves and a release\n"
     "  wheel NAME DELTA                         the wheel turned (120 a notch)\n"
     "  type [NAME] 'text' | key [NAME] KEY      keys typed (KEY: Enter, Ctrl+A, F5, ...)\n"
     "  focus NAME | expect focus = NAME         the focus given, the focus expected\n"
     "  wait DURATION                            virtual time passes (100ms, 2s): timers fire\n"
     "  render FILE.png [NAME]                   the screen, or one control, as PNG\n"
     "  tree [NAME] | connections                the control tree; the connections and their states\n"
     "NAME is the form, one of its components or an object made with create. VALUE is 'text' ('' for a\n"
     "quote, #9 for a character code), an integer (42, $2A), a float, True, False, nil, the name of an\n"
     "object, or, where the property's type is published, an enumeration value or a set [a, b].\n"
     "\n"
     "Exit status: 0 when every command succeeded, 1 for an expect that does not hold, 2 for a form\n"
     "that does not load or a command that fails.",
     1, true, Run},
    {"render", "zel render FORM [--script FILE]... [-e COMMAND]... -o OUT.png [--size WxH]",
     "Loads FORM as run does, runs the commands of each script and each -e (none are read from standard\n"
     "input), then writes the screen to OUT.png. --size sets the screen's size (1024x768 unless given).\n"
     "The same form and commands give the same picture on every machine.\n"
     "\n"
     "Exit status: 0 when the picture was written, otherwise as for run.",
     1, true, zelRenderCommand, "-o --size"},
    {"check", "zel check FORM",
     "Loads FORM as the form designer would, starting nothing, and names for every connection that\n"
     "would not work what is missing. Exit status 1 when there is one, 2 when the form does not load.",
     1, false, Check},
    {"classes", "zel classes", "Prints the names of the classes that have adapters, in registration order.", 0, false,
     Classes},
    {"describe", "zel describe CLASS",
     "Prints the members of the adapter of CLASS: properties, methods, constructors and events, in\n"
     "list order, in the compact member notation (Items[Index] rw, Add(Item)→, OnChange(Sender)/prot).",
     1, false, Describe},
    {"convert", "zel convert IN OUT", "Converts a text form file into a binary one, or a binary one into text.", 2,
     false, Convert},
    {"serve", "zel serve FORM [--port N] [--host ADDRESS]",
     "Loads FORM with its connections started and the real clock, shows it and serves the screen to a\n"
     "browser: open the printed address (it carries the session's token). The server binds 127.0.0.1\n"
     "unless --host says otherwise, on port N or one the system picks. The page takes the mouse, the\n"
     "wheel and the keyboard; one browser at a time. Ends when the form closes, or on Ctrl+C. Exit\n"
     "status 2 when the form does not load or is no form.",
     1, false, zelServeCommand, "--port --host"},
};

// The match is exact and case-sensitive. The pointer refers to the static table, so it stays valid
// and must not be freed.
const TCommand* FindCommand(std::string_view Name) {
    for (const TCommand& c : Commands)
        if (c.Name == Name) return &c;
    return nullptr;
}

void PrintHelp(std::ostream& Out) {
    Out << "zel: runs, checks, describes and converts forms of the package.\n\nUsage:\n";
    for (const TCommand& c : Commands) Out << "  " << c.Usage << "\n";
    // Written out by hand because PrintHelp otherwise prints the rows of the table, and design is
    // not among them.
    Out << "  zel design FORM [--script FILE]\n";
    Out << "  zel COMMAND --help\n  zel --version\n";
}

// The count is checked before the handler runs, which is why handlers index Positional without
// testing its size.
int Dispatch(const TCommand& Command, std::span<const std::string> Rest, TzelHostIO& IO) {
    const TzelCommandArguments args = ParseArguments(Command.Name, Rest, Command.TakesSources, Command.Options);
    if (args.Positional.size() != Command.Positional) throw TUsageError{"usage: " + String(Command.Usage)};
    return Command.Handler(args, IO);
}

}  // namespace

int zelMain(std::span<const std::string> Args, TzelHostIO& IO) {
    if (Args.empty()) {
        // Help nobody asked for goes to the error stream with status 2; requested help goes to the
        // output stream with status 0.
        PrintHelp(IO.Err);
        return 2;
    }
    const std::string& command = Args[0];
    if (command == "--version") {
        IO.Out << "zel " << ZEL_VERSION << "\n";
        return 0;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        // "zel help run" prints the text of run. A name without a row, design included, gets the
        // general help and still status 0.
        const TCommand* help = Args.size() > 1 ? FindCommand(Args[1]) : nullptr;
        if (help)
            IO.Out << "Usage: " << help->Usage << "\n\n" << help->Text << "\n";
        else
            PrintHelp(IO.Out);
        return 0;
    }
    // Handed over before the table lookup: zelDesignMain receives the arguments after "design" and
    // its status is returned as it is. The initialization and the handlers below do not apply to
    // it.
    if (command == "design") return zelDesignMain(Args.subspan(1), IO);
    const TCommand* help = FindCommand(command);
    if (!help) {
        IO.Err << "zel: unknown command '" << zelPrintable(command) << "' (try zel --help)\n";
        return 2;
    }
    const std::span<const std::string> rest = Args.subspan(1);
    // Looks at every argument, the values of options included, so "zel run F -e --help" prints the
    // help and runs nothing.
    for (const std::string& a : rest)
        if (a == "--help" || a == "-h") {
            IO.Out << "Usage: " << help->Usage << "\n\n" << help->Text << "\n";
            return 0;
        }
    try {
        // Kept inside the try block so that a failure while loading the package is also printed
        // and ends with status 2.
        zelHostInitialization();
        return Dispatch(*help, rest, IO);
    } catch (const TUsageError& e) {
        // Usage errors name the command and carry their text in Message; other failures go through
        // zelMessageOf in the next clause. Both end with status 2.
        IO.Err << "zel " << zelPrintable(command) << ": " << zelPrintable(e.Message) << "\n";
        return 2;
    } catch (const std::exception& e) {
        IO.Err << "zel " << zelPrintable(command) << ": " << zelMessageOf(e) << "\n";
        return 2;
    }
}
