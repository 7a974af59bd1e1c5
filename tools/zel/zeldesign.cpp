// zel design: the object inspector of the form designer on the command line.
#include "tools/zel/zeldesign.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "connections/zelconlist.h"
#include "design/zelreg.h"
#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/designer.h"
#include "platform/textform.h"

namespace {

// Drives a form designer and its object inspector with text commands. zelDesignMain checks the
// arguments, reads the script, loads the form into a TzelDesignSession and passes the input to
// RunLines, which strips comments and gives each remaining line to Execute. Load has to succeed
// before Execute is called, because the commands work on the designer and inspector it creates. A
// failing command throws, and RunLines turns that into a message with the line number and status
// 2, whereas a value that an editor refuses is only printed.
constexpr std::string_view Usage = "zel design FORM [--script FILE]";
constexpr std::string_view Help =
    "Loads FORM into the form designer (nothing on it starts) and runs commands against its object\n"
    "inspector: from the script, or else from standard input.\n"
    "\n"
    "Commands, one per line; '#' at the start of a line or after a blank starts a comment:\n"
    "  select NAME                  show the form or one of its components in the inspector\n"
    "  select NAME.PROPERTY[I]      show item I of a collection property (a method's parameters)\n"
    "  props                        each property: its value and its editor's attributes\n"
    "  values PROPERTY              the property's drop-down list\n"
    "  set PROPERTY = TEXT          type TEXT into the property (an editor's refusal is printed)\n"
    "  new CLASS [in LIST]          a component with a unique name, selected; a connection goes\n"
    "                               into the connection list LIST\n"
    "  save FILE                    write the form as text\n"
    "\n"
    "Exit status: 0 when every command succeeded, 2 for a form that does not load or a command that\n"
    "fails.";

// Also drops a trailing carriage return, which getline leaves on lines that end in CR LF. The
// result points into the caller's text and must not outlive it.
std::string_view TrimView(std::string_view S) {
    while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
    while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
    return S;
}

// Splits off the first word.
std::string_view NextWord(std::string_view& Rest) {
    Rest = TrimView(Rest);
    // When no blank follows, find_first_of gives npos and min cuts it to the length, so the word
    // is all that is left. "Box1 in List1" returns "Box1" and leaves "in List1". Empty input
    // returns an empty word, which callers treat as a missing argument.
    const std::size_t end = std::min(Rest.find_first_of(" \t"), Rest.size());
    const std::string_view word = Rest.substr(0, end);
    Rest = TrimView(Rest.substr(end));
    return word;
}

[[noreturn]] void Malformed(std::string_view Expected) {
    throw EConvertError("usage: " + String(Expected));
}

String AttributeText(TPropertyAttributes Attributes) {
    static constexpr std::pair<TPropertyAttribute, std::string_view> Names[] = {
        {paValueList, "value list"}, {paSortList, "sorted"}, {paRevertable, "revertable"},
        {paDialog, "dialog"},        {paReadOnly, "read-only"}};
    String text;
    // The names come out in table order, and attributes that are not in the table are not shown. A
    // set of paReadOnly and paDialog gives "dialog, read-only".
    for (const auto& [attribute, name] : Names)
        if (Attributes.Contains(attribute)) text += (text.empty() ? "" : ", ") + String(name);
    return text;
}

String ReadTextFile(const String& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    if (!file) throw EFOpenError("cannot open " + FileName + ": " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TzelDesignSession::TzelDesignSession(std::ostream& Out) : FOut(Out) {}

TzelDesignSession::~TzelDesignSession() {
    // The inspector was built on the designer, so it has to go first.
    FreeAndNil(FInspector);
    FreeAndNil(FDesigner);
}

void TzelDesignSession::Load(const String& FileName) {
    TComponent* root = zelLoadForm(FileName, true);
    try {
        FDesigner = new TFormDesigner(root);
    } catch (...) {
        // The designer could not be built, so nothing else will free the form that was just
        // loaded.
        root->Free();
        throw;
    }
    FInspector = new TObjectInspector(FDesigner);
}

void TzelDesignSession::Execute(std::string_view Command) {
    std::string_view rest = Command;
    const std::string_view verb = NextWord(rest);
    if (verb == "select") {
        const std::string_view target = NextWord(rest);
        if (target.empty() || !rest.empty()) Malformed("select NAME[.PROPERTY[INDEX]]");
        const std::size_t dot = target.find('.');
        const String name(target.substr(0, dot));
        TComponent* component = FDesigner->GetComponent(name);
        if (!component) throw Exception("the form has no component named " + name);
        if (dot == std::string_view::npos) {
            FDesigner->SelectComponent(component);
            return;
        }
        // NAME.PROPERTY[INDEX]: an item of a collection the component publishes.
        const std::string_view member = target.substr(dot + 1);
        const std::size_t open = member.find('[');
        Integer index = 0;
        // For "Params[2]" open is 6 and the size 9, so one character from position 7 is converted:
        // "2". Without a bracket the first test ends the condition, so back() is not called on an
        // empty member.
        if (open == std::string_view::npos || member.back() != ']' ||
            !TryStrToInt(member.substr(open + 1, member.size() - open - 2), index))
            Malformed("select NAME.PROPERTY[INDEX]");
        const String property(member.substr(0, open));
        const TPropInfo* info = GetPropInfo(component->ClassType(), property);
        // An unknown property gives no info, and one that holds no object has no GetObj. Both
        // leave held null and end in the same message as an object that is not a collection.
        TObject* held = info && info->GetObj ? info->GetObj(component) : nullptr;
        if (!held || !held->Is<TCollection>()) throw Exception(name + "." + property + " is not a collection");
        FDesigner->SelectComponent(static_cast<TCollection*>(held)->GetItems(index));
    } else if (verb == "props") {
        if (!rest.empty()) Malformed("props");
        for (Integer i = 0; i < FInspector->GetPropertyCount(); ++i) {
            TPropertyEditor* editor = FInspector->GetEditor(i);
            String value;
            // A property whose value cannot be read shows the error text in parentheses, so the
            // rest of the listing still appears.
            try {
                value = editor->GetValue();
            } catch (const std::exception& e) {
                value = String("(") + e.what() + ")";
            }
            const String attributes = AttributeText(editor->GetAttributes());
            FOut << editor->GetName() << " = " << value << (attributes.empty() ? "" : "  (" + attributes + ")") << "\n";
        }
    } else if (verb == "values") {
        const std::string_view property = NextWord(rest);
        if (property.empty() || !rest.empty()) Malformed("values PROPERTY");
        for (const String& value : FInspector->GetValueList(property)) FOut << value << "\n";
    } else if (verb == "set") {
        // Only the first equals sign separates, so the text may contain more of them: "Caption =
        // a=b" sets Caption to "a=b". An empty text is passed on as well.
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos) Malformed("set PROPERTY = TEXT");
        const std::string_view property = TrimView(rest.substr(0, equals));
        if (property.empty()) Malformed("set PROPERTY = TEXT");
        String error;
        // A refusal comes back as false with a message and not as an exception. The command
        // therefore counts as done: a script goes on and the exit status stays unaffected.
        if (!FInspector->SetValue(property, String(TrimView(rest.substr(equals + 1))), error))
            FOut << "error: " << error << "\n";
    } else if (verb == "new") {
        const String className(NextWord(rest));
        String listName;
        if (!rest.empty()) {
            if (NextWord(rest) != "in") Malformed("new CLASS [in LIST]");
            listName = NextWord(rest);
            if (listName.empty() || !rest.empty()) Malformed("new CLASS [in LIST]");
        }
        if (className.empty()) Malformed("new CLASS [in LIST]");
        TClass cls = GetClass(className);
        if (!cls) throw EClassNotFound("class " + className + " is not registered");
        // The class and the list are checked before anything is created, so a refused command
        // leaves the form as it was.
        TzelConnectionList* list = nullptr;
        if (!listName.empty()) {
            TComponent* c = FDesigner->GetComponent(listName);
            if (!c || !c->Is<TzelConnectionList>()) throw Exception(listName + " is not a connection list of the form");
            // The cast to TzelConnection further down relies on this check.
            if (!cls->InheritsFrom(TzelConnection::StaticClass()))
                throw Exception(className + " is not a connection class");
            list = static_cast<TzelConnectionList*>(c);
        }
        TComponent* created = FDesigner->CreateComponent(cls, nullptr, 0, 0, 0, 0);
        if (list) {
            // As the connection list editor does: named after the kind, and put into the list.
            created->SetName(FDesigner->UniqueName(cls->ClassName().substr(4)));
            static_cast<TzelConnection*>(created)->SetConnectionList(list);
        }
        FDesigner->Modified();
        FDesigner->SelectComponent(created);
        FOut << created->GetName() << "\n";
    } else if (verb == "save") {
        const std::string_view file = NextWord(rest);
        if (file.empty() || !rest.empty()) Malformed("save FILE");
        WriteComponentToTextFile(String(file), FDesigner->GetRoot());
        // Reached only if writing did not throw, so after a failed save the form still counts as
        // modified.
        FDesigner->ClearModified();
    } else {
        throw EConvertError("unknown command '" + String(verb) + "' (select, props, values, set, new, save)");
    }
}

namespace {

// Runs the lines of Text; 2 at the first command that fails (reported to Err), else 0.
int RunLines(TzelDesignSession& Session, std::istream& In, std::string_view Source, TzelHostIO& IO,
             bool Interactive) {
    int worst = 0;
    std::string line;
    for (int lineNo = 1;; ++lineNo) {
        if (Interactive) IO.Out << "zel design> " << std::flush;
        if (!std::getline(In, line)) break;
        // Blank and comment lines are skipped but still counted, so a reported number matches the
        // line in the script.
        const std::string_view command = TrimView(zelStripComment(line));
        if (command.empty()) continue;
        try {
            Session.Execute(command);
        } catch (const std::exception& e) {
            IO.Err << Source << ":" << lineNo << ": " << command << ": " << e.what() << "\n";
            // A script or piped input stops here, since later commands may depend on the failed
            // one. At a prompt the user can go on, but the session still ends with status 2.
            if (!Interactive) return 2;
            worst = 2;
        }
    }
    // Ends the line of the last prompt, which is still open when the input ends.
    if (Interactive) IO.Out << "\n";
    return worst;
}

}  // namespace

int zelDesignMain(std::span<const std::string> Args, TzelHostIO& IO) {
    String form, script;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const std::string& a = Args[i];
        if (a == "--help" || a == "-h") {
            IO.Out << "Usage: " << Usage << "\n\n" << Help << "\n";
            return 0;
        }
        // Takes the next argument as the file name even if it starts with a dash. A second
        // --script, or one with nothing after it, falls through to the usage error.
        if (a == "--script" && i + 1 < Args.size() && script.empty()) {
            script = Args[++i];
        } else if (!a.empty() && a[0] != '-' && form.empty()) {
            form = a;
        } else {
            IO.Err << "zel design: usage: " << Usage << "\n";
            return 2;
        }
    }
    if (form.empty()) {
        IO.Err << "zel design: usage: " << Usage << "\n";
        return 2;
    }
    try {
        zelHostInitialization();
        // The designer installs the package's editors once per process.
        static const bool registered = (Register(), true);
        (void)registered;
        // The script is read first, so that a missing one is reported before anything loads.
        std::istringstream scriptText(script.empty() ? String() : ReadTextFile(script));
        TzelDesignSession session(IO.Out);
        // Caught separately so that the message names the form. Errors from the script file or the
        // set-up reach the outer handler.
        try {
            session.Load(form);
        } catch (const std::exception& e) {
            IO.Err << "zel: " << form << ": " << e.what() << "\n";
            return 2;
        }
        if (!script.empty()) return RunLines(session, scriptText, script, IO, false);
        return RunLines(session, IO.In, "<stdin>", IO, IO.Interactive);
    } catch (const std::exception& e) {
        IO.Err << "zel design: " << e.what() << "\n";
        return 2;
    }
}
