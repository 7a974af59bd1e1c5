// Forms, checks, descriptions and conversions of the zel host, and its command line.
#include "tools/zel/zelhost.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "connections/zeldiagnose.h"
#include "core/zelpackage.h"
#include "core/zelregistry.h"
#include "platform/basicaction.h"
#include "platform/classreg.h"
#include "platform/stringlist.h"
#include "platform/textform.h"
#include "tools/zel/zeldesign.h"
#include "variables/zelvar.h"

void TzelHostForm::GetChildren(TGetChildProc Proc, TComponent* /*Root*/) {
    for (Integer i = 0; i < GetComponentCount(); ++i)
        if (TComponent* c = GetComponents(i); !c->HasParent()) Proc(c);
}

void zelHostInitialization() {
    LoadZELPackage();
    RegisterClasses({TzelHostForm::StaticClass(), TBasicAction::StaticClass(), TStringList::StaticClass()});
}

// ---------------------------------------------------------------------------------------------
// Form files

namespace {

// The designing state is set by the form designer; the host sets it on its own root through a
// derived struct, as any descendant could.
struct TDesignAccess : TComponent {
    using TComponent::SetDesigning;
};

String ReadFile(const String& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    if (!file) throw EFOpenError("cannot open " + FileName + ": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) throw EReadError("cannot read " + FileName);
    return bytes.str();
}

void WriteFile(const String& FileName, const String& Bytes) {
    std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
    if (!file) throw EFCreateError("cannot create " + FileName + ": " + std::strerror(errno));
    file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    file.close();
    if (!file) throw EWriteError("cannot write " + FileName);
}

bool IsBinaryForm(const String& Bytes) {
    return Bytes.size() >= sizeof FilerSignature && std::memcmp(Bytes.data(), FilerSignature, sizeof FilerSignature) == 0;
}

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

struct TRootHeader {
    String ClassName;
    String Name;
};

TRootHeader ReadRootHeader(const String& Binary) {
    TStringStream stream(Binary);
    TReader reader(&stream, 256);
    reader.ReadSignature();
    TFilerFlags flags;
    Integer position = 0;
    reader.ReadPrefix(flags, position);
    TRootHeader header;
    header.ClassName = reader.ReadStr();
    header.Name = reader.ReadStr();
    return header;
}

}  // namespace

TComponent* zelLoadForm(const String& FileName, bool Design) {
    const String bytes = ReadFile(FileName);
    const bool binary = IsBinaryForm(bytes);
    const TRootHeader header = ReadRootHeader(binary ? bytes : TextToBinary(bytes));
    const String root = header.Name.empty() ? String("the form's root") : "the form's root " + header.Name;
    TClass cls = GetClass(header.ClassName);
    if (!cls) throw EClassNotFound("class " + header.ClassName + " of " + root + " is not registered");
    if (!cls->IsComponentClass() || !cls->CanCreateComponent())
        throw EClassNotFound("class " + header.ClassName + " of " + root + " cannot be the root of a form");
    TComponent* form = cls->CreateComponent(nullptr);
    try {
        if (Design) {
            (form->*(&TDesignAccess::SetDesigning))(true, true);
            // The reader leaves a designed root's name to the designer.
            if (!header.Name.empty()) form->SetName(header.Name);
        }
        if (binary) {
            TStringStream stream(bytes);
            stream.ReadComponent(form);
        } else {
            ReadComponentFromText(bytes, form);
        }
    } catch (...) {
        form->Free();
        throw;
    }
    return form;
}

void zelConvertForm(const String& InFile, const String& OutFile) {
    const String bytes = ReadFile(InFile);
    WriteFile(OutFile, IsBinaryForm(bytes) ? BinaryToText(bytes) : TextToBinary(bytes));
}

// ---------------------------------------------------------------------------------------------
// Checks

std::vector<String> zelCheckForm(TComponent* Root) {
    std::vector<String> lines;
    for (Integer i = 0; i < Root->GetComponentCount(); ++i) {
        TComponent* c = Root->GetComponents(i);
        if (c->InheritsFrom(TzelConnectionList::StaticClass())) {
            auto* list = static_cast<TzelConnectionList*>(c);
            for (Integer k = 0; k < list->GetConnectionCount(); ++k) {
                TzelConnection* connection = list->GetConnection(k);
                const String why = zelWhyNotConnected(connection);
                if (!why.empty()) lines.push_back(list->GetName() + "." + connection->GetName() + ": " + why);
            }
        } else if (c->InheritsFrom(TzelConnection::StaticClass()) &&
                   !static_cast<TzelConnection*>(c)->GetConnectionList()) {
            lines.push_back(c->GetName() + ": in no connection list, so nothing starts it");
        }
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Descriptions

namespace {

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
            return String();
    }
}

String PropertyEntry(TzelPropertyInfo* P) {
    String entry = P->GetName();
    const TzelPropertyStyle style = P->GetStyle();
    if (style.Contains(psIndexed) || P->GetIndexCount() > 0)
        entry.append("[").append(Parameters(P->GetIndexCount(), [P](Integer i) { return P->GetIndexes(i); })).append("]");
    const String access = String(style.Contains(psReadable) ? "r" : "") + (style.Contains(psWritable) ? "w" : "");
    if (!access.empty()) entry += " " + access;
    return entry + VisibilitySuffix(P->GetVisibility());
}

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

void Section(String& Out, const char* Title, Integer Count, auto Entry) {
    Out += String(Title) + "\n";
    for (Integer i = 0; i < Count; ++i) Out += "  " + Entry(i) + "\n";
}

// The registered spelling of a name.
struct TNameFinder {
    String Wanted;
    String Found;
    void Visit(const String& Name) {
        if (Found.empty() && SameText(Name, Wanted)) Found = Name;
    }
};

}  // namespace

String zelDescribeClass(const String& ClassName) {
    TClass cls = TzelClassRegistry::FindClassInfo(ClassName);
    if (!cls) throw Exception("no adapter is registered for " + ClassName);
    TNameFinder finder{ClassName, String()};
    TzelClassRegistry::Iterate(TzelClassNameProc::Bind<&TNameFinder::Visit>(&finder));
    String header = finder.Found + ": " + cls->ClassName();
    TzelClassInfo* adapter = nullptr;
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
        adapter->Free();
        throw;
    }
    adapter->Free();
    return text;
}

// ---------------------------------------------------------------------------------------------
// The command line

namespace {

struct TCommandHelp {
    std::string_view Name;
    std::string_view Usage;
    std::string_view Text;
};

constexpr TCommandHelp Commands[] = {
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
     "NAME is the form, one of its components or an object made with create. VALUE is 'text' ('' for a\n"
     "quote, #9 for a character code), an integer (42, $2A), a float, True, False, nil, the name of an\n"
     "object, or, where the property's type is published, an enumeration value or a set [a, b].\n"
     "\n"
     "Exit status: 0 when every command succeeded, 1 for an expect that does not hold, 2 for a form\n"
     "that does not load or a command that fails."},
    {"check", "zel check FORM",
     "Loads FORM as the form designer would, starting nothing, and names for every connection that\n"
     "would not work what is missing. Exit status 1 when there is one, 2 when the form does not load."},
    {"classes", "zel classes", "Prints the names of the classes that have adapters, in registration order."},
    {"describe", "zel describe CLASS",
     "Prints the members of the adapter of CLASS: properties, methods, constructors and events, in\n"
     "list order, in the compact member notation (Items[Index] rw, Add(Item)→, OnChange(Sender)/prot)."},
    {"convert", "zel convert IN OUT", "Converts a text form file into a binary one, or a binary one into text."},
};

const TCommandHelp* FindCommand(std::string_view Name) {
    for (const TCommandHelp& c : Commands)
        if (c.Name == Name) return &c;
    return nullptr;
}

void PrintHelp(std::ostream& Out) {
    Out << "zel: runs, checks, describes and converts forms of the package.\n\nUsage:\n";
    for (const TCommandHelp& c : Commands) Out << "  " << c.Usage << "\n";
    Out << "  zel COMMAND --help\n";
}

struct TUsageError {
    String Message;
};

struct TNameList {
    std::vector<String> Names;
    void Add(const String& Name) { Names.push_back(Name); }
};

// The arguments of one command: positional ones, and -e / --script in order.
struct TArguments {
    std::vector<String> Positional;
    struct TSource {
        bool Script;
        String Text;  // a file name or a command
    };
    std::vector<TSource> Sources;
};

TArguments ParseArguments(std::string_view Command, std::span<const std::string> Args, bool TakesSources) {
    TArguments parsed;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (TakesSources && (a == "-e" || a == "--script")) {
            if (i + 1 == Args.size()) throw TUsageError{a + " needs an argument"};
            parsed.Sources.push_back({a == "--script", Args[++i]});
        } else if (a.size() > 1 && a[0] == '-') {
            throw TUsageError{"unknown option " + a + " of " + String(Command)};
        } else {
            parsed.Positional.push_back(a);
        }
    }
    return parsed;
}

void ExpectPositional(const TArguments& Args, std::size_t Count, const TCommandHelp& Help) {
    if (Args.Positional.size() != Count) throw TUsageError{"usage: " + String(Help.Usage)};
}

int Run(const TArguments& Args, TzelHostIO& IO) {
    // Scripts are read first, so that a missing one is reported before anything runs.
    std::vector<String> texts;
    for (const auto& source : Args.Sources) texts.push_back(source.Script ? ReadFile(source.Text) : source.Text);
    TzelSession session(IO.Out);
    const String& form = Args.Positional[0];
    try {
        session.Load(form);
    } catch (const std::exception& e) {
        IO.Err << "zel: " << form << ": " << e.what() << "\n";
        return 2;
    }
    int commandNo = 0;
    for (std::size_t i = 0; i < Args.Sources.size(); ++i) {
        const int status = Args.Sources[i].Script
                               ? zelRunScript(session, texts[i], Args.Sources[i].Text, IO.Err)
                               : zelRunLine(session, texts[i], "-e", ++commandNo, IO.Err);
        if (status) return status;
    }
    if (!Args.Sources.empty()) return 0;
    int worst = 0;
    std::string line;
    for (int lineNo = 1;; ++lineNo) {
        if (IO.Interactive) IO.Out << "zel> " << std::flush;
        if (!std::getline(IO.In, line)) break;
        const int status = zelRunLine(session, line, "<stdin>", lineNo, IO.Err);
        if (status && !IO.Interactive) return status;
        worst = std::max(worst, status);
    }
    if (IO.Interactive) IO.Out << "\n";
    return worst;
}

int Check(const TArguments& Args, TzelHostIO& IO) {
    const String& form = Args.Positional[0];
    TComponent* root = nullptr;
    try {
        root = zelLoadForm(form, true);
    } catch (const std::exception& e) {
        IO.Err << "zel: " << form << ": " << e.what() << "\n";
        return 2;
    }
    std::vector<String> problems;
    try {
        problems = zelCheckForm(root);
    } catch (...) {
        root->Free();
        throw;
    }
    root->Free();
    for (const String& p : problems) IO.Out << p << "\n";
    return problems.empty() ? 0 : 1;
}

int Dispatch(const TCommandHelp& Help, std::span<const std::string> Rest, TzelHostIO& IO) {
    const TArguments args = ParseArguments(Help.Name, Rest, Help.Name == "run");
    if (Help.Name == "run") {
        ExpectPositional(args, 1, Help);
        return Run(args, IO);
    }
    if (Help.Name == "check") {
        ExpectPositional(args, 1, Help);
        return Check(args, IO);
    }
    if (Help.Name == "classes") {
        ExpectPositional(args, 0, Help);
        TNameList names;
        TzelClassRegistry::Iterate(TzelClassNameProc::Bind<&TNameList::Add>(&names));
        for (const String& n : names.Names) IO.Out << n << "\n";
        return 0;
    }
    if (Help.Name == "describe") {
        ExpectPositional(args, 1, Help);
        IO.Out << zelDescribeClass(args.Positional[0]);
        return 0;
    }
    ExpectPositional(args, 2, Help);
    zelConvertForm(args.Positional[0], args.Positional[1]);
    return 0;
}

}  // namespace

int zelMain(std::span<const std::string> Args, TzelHostIO& IO) {
    if (Args.empty()) {
        PrintHelp(IO.Err);
        return 2;
    }
    const std::string& command = Args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        const TCommandHelp* help = Args.size() > 1 ? FindCommand(Args[1]) : nullptr;
        if (help)
            IO.Out << "Usage: " << help->Usage << "\n\n" << help->Text << "\n";
        else
            PrintHelp(IO.Out);
        return 0;
    }
    if (command == "design") return zelDesignMain(Args.subspan(1), IO);
    const TCommandHelp* help = FindCommand(command);
    if (!help) {
        IO.Err << "zel: unknown command '" << command << "' (try zel --help)\n";
        return 2;
    }
    const std::span<const std::string> rest = Args.subspan(1);
    for (const std::string& a : rest)
        if (a == "--help" || a == "-h") {
            IO.Out << "Usage: " << help->Usage << "\n\n" << help->Text << "\n";
            return 0;
        }
    try {
        zelHostInitialization();
        return Dispatch(*help, rest, IO);
    } catch (const TUsageError& e) {
        IO.Err << "zel " << command << ": " << e.Message << "\n";
        return 2;
    } catch (const std::exception& e) {
        IO.Err << "zel " << command << ": " << e.what() << "\n";
        return 2;
    }
}
