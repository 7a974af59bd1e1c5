// The interface commands of a script: what a person does (through the input API, at screen
// points, so hit testing, capture and activation decide who gets it), time passing on the
// virtual clock, and what a person sees (the screen, the control tree, the focus, and the
// connections' states).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>

#include "connections/zeldiagnose.h"
#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "connections/zelp2p.h"
#include "core/zelclassinfo.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/winsys.h"
#include "tools/zel/zelinput.h"
#include "tools/zel/zelliterals.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Names and points

String Describe(TObject* Object, const String& Name) {
    return Name + " (" + Object->ClassName() + ")";
}

// A control named as in the form: a name the session knows, then, through dots, components
// owned by the one before (Dialog.OK).
TControl* ControlNamed(TzelSession& Session, std::string_view Path) {
    // Without a dot, find gives npos and substr(0, npos) is the whole path, so a plain name skips
    // the loop. For Dialog.OK the session finds Dialog, and the loop then asks it for OK.
    const std::size_t dot = Path.find('.');
    TObject* object = Session.FindObject(Path.substr(0, dot));
    std::size_t at = dot;
    while (object && at != std::string_view::npos) {
        const std::size_t next = Path.find('.', at + 1);
        // The part runs to the next dot, or to the end when there is none. In A.B.C, at is 1 and
        // next is 3, so the length 3 - 1 - 1 = 1 gives B.
        const std::string_view part = Path.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        // Only a TComponent owns named components, so an object of another class ends the walk
        // with null and gets the same error as an unknown name.
        object = object->InheritsFrom(TComponent::StaticClass()) ? static_cast<TComponent*>(object)->FindComponent(part)
                                                                 : nullptr;
        at = next;
    }
    if (!object) throw EConvertError("there is no control named " + String(Path));
    // The class must be tested before the cast below, because a session name or an owned component
    // may stand for something that is not a control.
    if (!object->InheritsFrom(TControl::StaticClass()))
        throw EConvertError(Describe(object, String(Path)) + " is not a control");
    return static_cast<TControl*>(object);
}

// NAME or NAME.NAME...
String ReadPath(TzelScanner& Scanner, std::string_view What) {
    String path = Scanner.Ident(What);
    // Take skips blanks, so "Dialog . OK" is read as well. The path is rebuilt without them, which
    // ControlNamed needs because it splits only at the dots.
    while (Scanner.Take('.')) {
        const String part = Scanner.Ident("a name after " + path + ".");
        path.append(1, '.').append(part);
    }
    return path;
}

// A person reaches only what is on the screen: a control that shows, at a point on the screen.
void RequireShowing(TControl* Control, const String& Name) {
    if (!Control->GetShowing()) throw EInvalidOperation(Describe(Control, Name) + " is not showing");
}

TPoint RequireOnScreen(TPoint P) {
    const TSize screen = GetScreenSize();
    // The right and bottom edges are outside: on an 800x600 screen the last point is 799,599.
    if (P.X < 0 || P.Y < 0 || P.X >= screen.cx || P.Y >= screen.cy)
        throw EInvalidOperation("the point " + IntToStr(P.X) + "," + IntToStr(P.Y) + " is off the screen (" +
                                IntToStr(screen.cx) + "x" + IntToStr(screen.cy) + ")");
    return P;
}

// Reads the arguments of one command. It refers to the caller's session and scanner without owning
// them, so it must not outlive either. The callbacks in Literals hold this, so a reader has to
// stay where it was built.
class TCommandReader {
public:
    TCommandReader(TzelSession& ASession, TzelScanner& AScanner)
        : Session(ASession),
          Scanner(AScanner),
          Literals([this](std::string_view Name) { return Session.FindObject(Name); },
                   [this](TObject* Object) { return Session.NameOf(Object); }) {}

    // Parses with no expected type, so $10 is read as 16 and nil as 0. Booleans are refused by
    // name, so that True is not taken for a number.
    Integer Number(std::string_view What) {
        const Variant v = Literals.Parse(Scanner, nullptr, What);
        if (!v.IsOrdinal() || v.VType() == varBoolean) throw EConvertError("an integer expected for " + String(What));
        return v.AsInteger();
    }

    // Checks no range, since a pair can also be a distance with negative parts. Callers that need
    // a screen point pass the result through RequireOnScreen.
    TPoint Pair(std::string_view What) {
        TPoint p;
        p.X = Number(What);
        Scanner.Expect(',', "between the coordinates of " + String(What));
        p.Y = Number(What);
        return p;
    }

    // Takes a string literal as TzelLiterals reads it, so 'a'#13 is one text of two characters.
    String Text(std::string_view What) {
        const Variant v = Literals.Parse(Scanner, nullptr, What);
        if (!v.IsString()) throw EConvertError("a string expected for " + String(What));
        return v.AsString();
    }

    TControl* Control(String* Name = nullptr) {
        const String path = ReadPath(Scanner, "a control name");
        // Name is filled before the lookup, so it holds the path as typed even when the lookup
        // raises.
        if (Name) *Name = path;
        return ControlNamed(Session, path);
    }

    TControl* ShowingControl(String* Name = nullptr) {
        // The path is kept locally because the error needs the name even when the caller passes no
        // Name.
        String path;
        TControl* control = Control(&path);
        RequireShowing(control, path);
        if (Name) *Name = path;
        return control;
    }

    // NAME (its centre), NAME at X,Y (a point of its client area) or X,Y (a screen point).
    TPoint Point() {
        // The first character decides: a letter or underscore starts a control's name, anything
        // else is read as screen coordinates.
        if (!Scanner.AtIdent()) return RequireOnScreen(Pair("a screen point"));
        TControl* control = ShowingControl();
        // The point is relative to the client area but is only held to the screen's bounds. It may
        // therefore lie outside the control, and hit testing then finds whatever is there.
        if (TakeWord("at")) return RequireOnScreen(control->ClientToScreen(Pair("a point of the control")));
        // The centre is rounded by integer division: a client area from 0,0 to 75,25 gives 37,12.
        const TRect client = control->GetClientRect();
        return RequireOnScreen(
            control->ClientToScreen({(client.Left + client.Right) / 2, (client.Top + client.Bottom) / 2}));
    }

    bool TakeWord(std::string_view Expected) {
        if (!Scanner.AtIdent()) return false;
        // The word is read on a copy of the scanner, which replaces the real one only on a match.
        // Otherwise the word stays unread for the next attempt, as when drag tries "to" and then
        // "by". The whole identifier is compared, with case, so "tower" is not "to".
        TzelScanner probe = Scanner;
        if (probe.Ident("") != Expected) return false;
        Scanner = probe;
        return true;
    }

    TzelSession& Session;
    TzelScanner& Scanner;
    TzelLiterals Literals;
};

// ---------------------------------------------------------------------------------------------
// Keys

struct TKeyName {
    std::string_view Name;
    Word Key;
};

// ParseKey compares these names without regard to case and tries them before single characters and
// function keys.
constexpr TKeyName KeyNames[] = {
    {"Enter", VK_RETURN},  {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},   {"Space", VK_SPACE},  {"Backspace", VK_BACK},
    {"Delete", VK_DELETE}, {"Insert", VK_INSERT}, {"Left", VK_LEFT}, {"Right", VK_RIGHT},  {"Up", VK_UP},
    {"Down", VK_DOWN},     {"Home", VK_HOME},     {"End", VK_END},   {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
};

// Enter, F5, A, 7, with Shift+, Ctrl+ and Alt+ before it.
void ParseKey(std::string_view Text, Word& Key, TInputModifiers& Modifiers) {
    // Text is cut down as modifiers are taken off, so the errors quote this copy of what was
    // typed.
    const String whole(Text);
    Modifiers = 0;
    // A plus sign separates only when something follows it. Ctrl+Shift+A loses Ctrl+ and then
    // Shift+, leaving A. In "Ctrl+" the plus is the last character, so the loop ends at once and
    // the text is refused below as an unknown key.
    for (std::size_t plus; (plus = Text.find('+')) != std::string_view::npos && plus + 1 < Text.size();) {
        const std::string_view modifier = Text.substr(0, plus);
        if (SameText(modifier, "Shift"))
            Modifiers |= imShift;
        else if (SameText(modifier, "Ctrl"))
            Modifiers |= imCtrl;
        else if (SameText(modifier, "Alt"))
            Modifiers |= imAlt;
        else
            throw EConvertError("unknown modifier '" + String(modifier) + "' in " + whole + " (Shift, Ctrl, Alt)");
        Text.remove_prefix(plus + 1);
    }
    for (const TKeyName& k : KeyNames)
        if (SameText(k.Name, Text)) {
            Key = k.Key;
            return;
        }
    // The casts to unsigned char matter, as the character functions are undefined for negative
    // values, which bytes of UTF-8 text can be.
    if (Text.size() == 1 && std::isalnum(static_cast<unsigned char>(Text[0]))) {
        // The virtual key codes of letters and digits equal their upper case ASCII codes, so "a"
        // and "A" both give 0x41. Shift is pressed only when it is written as a modifier.
        Key = static_cast<Word>(std::toupper(static_cast<unsigned char>(Text[0])));
        return;
    }
    // A lone F was already taken as a letter above, so a function key needs at least one more
    // character.
    if (Text.size() >= 2 && (Text[0] == 'F' || Text[0] == 'f')) {
        int n = 0;
        const auto r = std::from_chars(Text.data() + 1, Text.data() + Text.size(), n);
        // The number must reach the end of the text and lie in 1 to 12, so F13 and F5x fall
        // through to the error. F5 gives VK_F1 + 4.
        if (r.ec == std::errc() && r.ptr == Text.data() + Text.size() && n >= 1 && n <= 12) {
            Key = static_cast<Word>(VK_F1 + n - 1);
            return;
        }
    }
    throw EConvertError("unknown key '" + whole +
                        "' (Enter, Escape, Tab, Space, Backspace, Delete, Insert, Left, Right, Up, Down, Home, End, "
                        "PageUp, PageDown, F1..F12, a letter or a digit, after Shift+, Ctrl+, Alt+)");
}

// ---------------------------------------------------------------------------------------------
// Commands

// The focus, as a person gives it: a disabled control does not take it (the focus stays where it
// was, as after a click on it); a control without a window can never have it, a command error.
void Focus(TControl* Control, const String& Name) {
    // The test has to come before the cast below, since only a TWinControl has the window handle
    // that InputFocus takes.
    if (!Control->InheritsFrom(TWinControl::StaticClass()))
        throw EInvalidOperation(Describe(Control, Name) + " has no window and cannot take the focus");
    InputFocus(static_cast<TWinControl*>(Control)->GetHandle());
}

void Wait(TzelScanner& Scanner) {
    // Rest takes the whole remainder of the line, so no ExpectEnd is needed: anything extra
    // becomes part of the unit and is refused.
    const std::string_view text = Scanner.Rest();
    Int64 amount = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), amount);
    // from_chars stops at the first character that is not part of the number, so 100ms splits into
    // 100 and "ms". In "2 s" the unit is " s" with its blank, which matches neither unit.
    const std::string_view unit = text.substr(static_cast<std::size_t>(r.ptr - text.data()));
    // Zero marks an unknown unit. The condition below tests it before dividing by the scale, so
    // the order of its parts matters. For seconds the limit works out at 366 * 24 * 3600 =
    // 31622400.
    Int64 scale = 0;
    if (unit == "ms")
        scale = 1;
    else if (unit == "s")
        scale = 1000;
    // At most a year: the clock's milliseconds stay far from overflowing.
    if (r.ec != std::errc() || amount < 0 || scale == 0 || amount > 366LL * 24 * 3600 * 1000 / scale)
        throw EConvertError("a duration of at most a year expected, as 100ms or 2s: '" + String(text) + "'");
    // The duration is checked first, so a malformed one is reported even where no virtual clock
    // runs.
    TVirtualClock* clock = GetVirtualClock();
    if (!clock) throw EInvalidOperation("time runs on the real clock here: only a virtual clock can be told to move");
    clock->Advance(amount * scale);
}

// Each word brings its own leading blank, so Tree can append the result straight after the size.
String Flags(TControl* Control) {
    String text = Control->GetVisible() ? " visible" : " hidden";
    text += Control->GetEnabled() ? " enabled" : " disabled";
    if (Control->InheritsFrom(TWinControl::StaticClass()) && static_cast<TWinControl*>(Control)->Focused())
        text += " focused";
    return text;
}

// Writes a control before its children, two blanks deeper per level, as in "  OK: TButton 10,20
// 75x25 visible enabled 'Close'". Depth is 0 for the control the command names.
void Tree(std::ostream& Out, TControl* Control, int Depth) {
    const String name = Control->GetName().empty() ? String("(no name)") : Control->GetName();
    // Quoting the text turns a line break into #10, which keeps each control on one line.
    Out << String(static_cast<std::size_t>(Depth) * 2, ' ') << name << ": " << Control->ClassName() << " "
        << Control->GetLeft() << "," << Control->GetTop() << " " << Control->GetWidth() << "x" << Control->GetHeight()
        << Flags(Control) << " " << zelPrintable(zelQuoteString(Control->GetText())) << "\n";
    // Only windowed controls hold children, so the recursion ends at the others.
    if (!Control->InheritsFrom(TWinControl::StaticClass())) return;
    auto* parent = static_cast<TWinControl*>(Control);
    for (Integer i = 0; i < parent->GetControlCount(); ++i) Tree(Out, parent->GetControls(i), Depth + 1);
}

// Whether one of the adapter's listeners is the connection's.
bool Listens(TzelClassInfo* Adapter, TzelConnection* Connection) {
    // A side of a connection may have no adapter, and then nothing can be listening there.
    if (!Adapter) return false;
    const TList* listeners = Adapter->GetListenerList();
    for (Integer i = 0; i < listeners->GetCount(); ++i) {
        const auto* listener = static_cast<const TzelListener*>(listeners->GetItems(i));
        // A listener's event carries the object its handler belongs to. Comparing that pointer
        // finds the connection without knowing which event it waits for, and empty places in the
        // list are passed over.
        if (listener && listener->GetOnEvent().Data() == static_cast<void*>(Connection)) return true;
    }
    return false;
}

String SideName(TComponent* Component) {
    return Component ? (Component->GetName().empty() ? String(Component->ClassName()) : Component->GetName())
                     : String("nil");
}

// What the connection does, in a line: Button1.OnClick -> Label1.Caption.
String Road(TzelConnection* C) {
    // The side names are worked out once, as each of the forms below begins with them. An unnamed
    // component shows its class and a missing one shows nil.
    const String source = SideName(C->GetSource()), target = SideName(C->GetTarget());
    if (auto* p2p = dynamic_cast<TzelP2PConnection*>(C)) {
        String road = source + "." + p2p->GetSourceProperty() + " -> " + target + "." + p2p->GetTargetProperty();
        // The event parts appear only when set, giving for example "Edit1.Text -> Label1.Caption
        // on Edit1.OnChange".
        if (!p2p->GetSourceEvent().empty()) road += " on " + source + "." + p2p->GetSourceEvent();
        if (!p2p->GetTargetEvent().empty()) road += ", back on " + target + "." + p2p->GetTargetEvent();
        return road;
    }
    if (auto* e2p = dynamic_cast<TzelE2PConnection*>(C))
        return source + "." + e2p->GetSourceEvent() + " -> " + target + "." + e2p->GetTargetProperty();
    if (auto* e2m = dynamic_cast<TzelE2MConnection*>(C))
        return source + "." + e2m->GetSourceEvent() + " -> " + target + "." + e2m->GetTargetMethod() + "()";
    // A connection of any other class is described by its two ends alone.
    return source + " -> " + target;
}

String State(TzelConnection* C) {
    const String why = zelWhyNotConnected(C);
    // A connection may listen at either end, so one listener on either adapter is enough.
    const bool listening = Listens(C->GetSourceInfo(), C) || Listens(C->GetTargetInfo(), C);
    if (why.empty()) return "connected";
    // A reason together with a listener means the connection reacts to events although something
    // is still wrong, so it is reported apart from one that hears nothing.
    return listening ? "connected, but " + why : "not connected: " + why;
}

void Connections(std::ostream& Out, TComponent* Root) {
    // Walks only the components Root owns directly. Connections held by a list are written under
    // that list, so one that Root also owns is skipped below when it names a list, which avoids
    // writing it twice.
    for (Integer i = 0; i < Root->GetComponentCount(); ++i) {
        TComponent* c = Root->GetComponents(i);
        if (c->InheritsFrom(TzelConnectionList::StaticClass())) {
            auto* list = static_cast<TzelConnectionList*>(c);
            for (Integer k = 0; k < list->GetConnectionCount(); ++k) {
                TzelConnection* connection = list->GetConnection(k);
                Out << list->GetName() << "." << connection->GetName() << " (" << connection->ClassName()
                    << "): " << zelPrintable(Road(connection)) << ": " << zelPrintable(State(connection)) << "\n";
            }
        } else if (c->InheritsFrom(TzelConnection::StaticClass()) &&
                   !static_cast<TzelConnection*>(c)->GetConnectionList()) {
            Out << c->GetName() << " (" << c->ClassName()
                << "): " << zelPrintable(Road(static_cast<TzelConnection*>(c)))
                << ": not connected: in no connection list, so nothing starts it\n";
        }
    }
}

// render FILE.png [NAME]
void Render(TCommandReader& R) {
    // The file name is plain text, not a quoted literal, so the line is split at the first blank
    // and the name cannot contain one. "shot.png Form1" gives shot.png and Form1.
    const std::string_view rest = R.Scanner.Rest();
    const std::size_t blank = rest.find_first_of(" \t");
    const String file(rest.substr(0, blank));
    if (file.empty()) throw EConvertError("a file name expected for the picture");
    TControl* control = nullptr;
    if (blank != std::string_view::npos) {
        std::string_view name = rest.substr(blank);
        // Several blanks may stand before the name. The minimum keeps the cut within the text
        // should nothing but blanks follow.
        name.remove_prefix(std::min(name.find_first_not_of(" \t"), name.size()));
        control = ControlNamed(R.Session, name);
        // The error shows the name as typed, since no scanner path was built for it here.
        RequireShowing(control, String(name));
    }
    zelSaveScreen(file, control);
}

using TCommandProc = void (*)(TCommandReader& R, std::ostream& Out);

struct TInterfaceCommand {
    std::string_view Name;
    TCommandProc Run;
};

// The mouse commands read every argument and check the end of the line before they queue any
// input, so a malformed line moves nothing. Keep that order when adding one. The lambdas capture
// nothing, which lets them convert to plain function pointers.
constexpr TInterfaceCommand InterfaceCommands[] = {
    {"click",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         R.Scanner.ExpectEnd();
         InputClick(p);
     }},
    {"dblclick",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         R.Scanner.ExpectEnd();
         InputDoubleClick(p);
     }},
    {"rightclick",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         R.Scanner.ExpectEnd();
         InputClick(p, TInputButton::Right);
     }},
    {"press",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         R.Scanner.ExpectEnd();
         // The pointer moves first, so the button goes down with the pointer already at the point.
         InputMouseMove(p);
         // The button stays down after this command. Later move commands then act as a drag until
         // release lets go.
         InputMouseDown(p);
     }},
    {"release",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         R.Scanner.ExpectEnd();
         InputMouseMove(p);
         InputMouseUp(p);
     }},
    {"move",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         R.Scanner.ExpectEnd();
         InputMouseMove(p);
     }},
    {"drag",
     [](TCommandReader& R, std::ostream&) {
         const TPoint from = R.Point();
         TPoint to;
         if (R.TakeWord("to")) {
             to = R.Point();
         } else if (R.TakeWord("by")) {
             const TPoint by = R.Pair("the distance to drag");
             // The distance counts from the starting point: from 100,50 by -20,10 ends at 80,60.
             // The end point must be on the screen too.
             to = RequireOnScreen({from.X + by.X, from.Y + by.Y});
         } else {
             // Error raises, so the code after this branch can rely on the end point being set.
             R.Scanner.Error("'to NAME', 'to X,Y' or 'by DX,DY' expected");
         }
         R.Scanner.ExpectEnd();
         InputMouseMove(from);
         InputDrag(from, to);
     }},
    {"wheel",
     [](TCommandReader& R, std::ostream&) {
         const TPoint p = R.Point();
         // The turn follows the point with no comma, as in "wheel List1 -120" or "wheel 10,20
         // -120".
         const Integer delta = R.Number("the wheel's turn");
         R.Scanner.ExpectEnd();
         InputMouseMove(p);
         InputWheel(p, delta);
     }},
    {"type",
     [](TCommandReader& R, std::ostream&) {
         // A text literal starts with a quote or #, so an identifier here can only be a control.
         // Without one the text goes to whatever has the focus.
         if (R.Scanner.AtIdent()) {
             String name;
             TControl* control = R.ShowingControl(&name);
             // The focus is asked for before the typing is queued, so that the characters reach
             // this control.
             Focus(control, name);
         }
         const String text = R.Text("the text to type");
         R.Scanner.ExpectEnd();
         InputTypeText(text);
     }},
    {"key",
     [](TCommandReader& R, std::ostream&) {
         // Keys such as Ctrl+A or F5 are not literals, so the raw line is split at its first
         // blank: one word is the key, two are a control and a key.
         const std::string_view rest = R.Scanner.Rest();
         const std::size_t blank = rest.find_first_of(" \t");
         std::string_view key = rest;
         if (blank != std::string_view::npos) {
             const String name(rest.substr(0, blank));
             // Rest has trimmed the end of the line, so a blank found inside it is sure to be
             // followed by another character, and this search succeeds.
             key = rest.substr(rest.find_first_not_of(" \t", blank));
             TControl* control = ControlNamed(R.Session, name);
             RequireShowing(control, name);
             Focus(control, name);
         }
         Word vk = 0;
         TInputModifiers modifiers = 0;
         // A third word would leave a blank inside key, so this also refuses extra arguments. An
         // empty key means nothing followed the command.
         if (key.empty() || key.find_first_of(" \t") != std::string_view::npos)
             throw EConvertError("a key expected, as Enter or Ctrl+A, after key [NAME]: '" + String(rest) + "'");
         ParseKey(key, vk, modifiers);
         InputKeyPress(vk, modifiers);
     }},
    {"focus",
     [](TCommandReader& R, std::ostream&) {
         String name;
         TControl* control = R.ShowingControl(&name);
         R.Scanner.ExpectEnd();
         Focus(control, name);
     }},
    {"wait", [](TCommandReader& R, std::ostream&) { Wait(R.Scanner); }},
    {"render", [](TCommandReader& R, std::ostream&) { Render(R); }},
    {"tree",
     [](TCommandReader& R, std::ostream& Out) {
         TControl* control = nullptr;
         if (!R.Scanner.AtEnd()) {
             // Control is used rather than ShowingControl, so the tree of a hidden control can be
             // examined.
             control = R.Control();
         } else if (TComponent* root = R.Session.GetRoot(); root && root->InheritsFrom(TControl::StaticClass())) {
             control = static_cast<TControl*>(root);
         } else {
             throw EInvalidOperation("the form's root is no control: name a control");
         }
         R.Scanner.ExpectEnd();
         Tree(Out, control, 0);
     }},
    {"connections",
     [](TCommandReader& R, std::ostream& Out) {
         R.Scanner.ExpectEnd();
         // A session without a root writes nothing and raises no error.
         if (TComponent* root = R.Session.GetRoot()) Connections(Out, root);
     }},
};

// Compares with case. The pointer it gives refers to the constant table and stays valid for the
// whole run.
const TInterfaceCommand* FindInterfaceCommand(std::string_view Command) {
    for (const TInterfaceCommand& c : InterfaceCommands)
        if (c.Name == Command) return &c;
    return nullptr;
}

}  // namespace

bool zelIsInterfaceCommand(std::string_view Command) {
    return FindInterfaceCommand(Command) != nullptr;
}

void zelInterfaceCommand(TzelSession& Session, std::string_view Command, TzelScanner& Scanner, std::ostream& Out) {
    const TInterfaceCommand* command = FindInterfaceCommand(Command);
    if (!command) throw EConvertError("unknown command '" + String(Command) + "'");
    // The reader lives for this one command, along with the literals it parsed.
    TCommandReader reader(Session, Scanner);
    command->Run(reader, Out);
}

bool zelExpectsFocus(TzelScanner Scanner) {
    // The scanner came by value, so looking ahead leaves the caller's position alone. AtIdent must
    // be asked first because Ident raises on anything else. The equals sign tells "focus = OK"
    // from "focus.Caption = 1".
    return Scanner.AtIdent() && Scanner.Ident("") == "focus" && Scanner.Peek() == '=';
}

void zelExpectFocus(TzelSession& Session, TzelScanner& Scanner) {
    // The word is consumed without being compared, so the caller must have asked zelExpectsFocus
    // first.
    Scanner.Ident("focus");
    Scanner.Expect('=', "after focus");
    TCommandReader reader(Session, Scanner);
    TControl* expected = nullptr;
    String expectedName = "nil";
    // The word nil is matched with case and leaves the expected control null. Any other name must
    // belong to an existing control, whether it is showing or not.
    if (!reader.TakeWord("nil")) expected = reader.Control(&expectedName);
    Scanner.ExpectEnd();
    const HWND focus = GetFocus();
    TControl* actual = focus ? FindControl(focus) : nullptr;
    // Controls are compared, not windows, so a focus in a window of no control also matches nil.
    if (actual == expected) return;
    String actualName = "nil";
    if (actual) {
        // The session's name comes first, as a script would write it, then the component's own
        // name, then its class.
        actualName = Session.NameOf(actual);
        if (actualName.empty())
            actualName = actual->GetName().empty() ? String(actual->ClassName()) : actual->GetName();
    } else if (focus) {
        actualName = "a window of no control";
    }
    throw EzelExpectFailed("expected " + expectedName + ", actual " + actualName);
}
