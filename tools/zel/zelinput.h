// The user interface in zel's scripts: the commands that work a form as a person would (input
// through the input API, time on the virtual clock), look at it (pictures of the screen, the
// control tree, the focus, the connections' states), the runner that makes a script the
// application's input source, and `zel render`.
#pragma once

#include <deque>
#include <iosfwd>
#include <string_view>

#include "tools/zel/zelhost.h"

class TControl;
class TzelScanner;

// ---------------------------------------------------------------------------------------------
// Commands (zelinput.cpp)

// Whether Command is one of the interface commands: click, dblclick, rightclick, press, release,
// move, drag, wheel, type, key, focus, wait, render, tree, connections.
bool zelIsInterfaceCommand(std::string_view Command);
// Runs the interface command Command; Scanner stands after the word. Input is only queued, as a
// desktop queues what a person does: the application's loop turns it into messages. A control
// that is not showing, or a point off the screen, raises EInvalidOperation.
void zelInterfaceCommand(TzelSession& Session, std::string_view Command, TzelScanner& Scanner, std::ostream& Out);
// Whether the rest of an `expect` is `focus = NAME` (Scanner stands after "expect").
bool zelExpectsFocus(TzelScanner Scanner);
// `expect focus = NAME` (or nil): EzelExpectFailed when another control, or none, has the focus.
void zelExpectFocus(TzelSession& Session, TzelScanner& Scanner);

// ---------------------------------------------------------------------------------------------
// Pictures (zelrender.cpp)

// Writes the screen as PNG, or with Control the part of the screen it covers (within the screen).
// Every window with something to paint is painted first. The same windows give the same bytes.
void zelSaveScreen(const String& FileName, TControl* Control = nullptr);

// zel render FORM [--script FILE]... [-e COMMAND]... -o OUT.png [--size WxH]: the form, after the
// commands, as the screen shows it.
int zelRenderCommand(const TzelCommandArguments& Args, TzelHostIO& IO);

// ---------------------------------------------------------------------------------------------
// Running commands (zelscript.cpp)

// Where the commands of a run come from, in order: scripts, -e commands and standard input.
// A modal form that waits for input reads the following commands from here as well.
class TzelCommandSource {
public:
    struct TLine {
        String Text;
        String Source;  // a script's file name, "-e" or "<stdin>"
        int LineNo = 0;
    };
    // The lines of a script.
    void AddText(const String& Source, std::string_view Text);
    // One command as one line, whatever it holds (an -e).
    void AddLine(const String& Source, std::string_view Text, int LineNo);
    // Lines read from In when they are needed; Prompt (a terminal) gets "zel> " before each.
    void AddStream(std::istream& In, const String& Source, std::ostream* Prompt);
    bool Next(TLine& Line);

private:
    struct TPart {
        String Source;
        String Text;
        std::size_t Pos = 0;
        int LineNo = 0;
        bool Whole = false;  // one line, as given
        std::istream* In = nullptr;
        std::ostream* Prompt = nullptr;
    };
    std::deque<TPart> FParts;
};

// Runs the commands of Source against the session, as the application's input source: each
// command runs once the application has handled everything the ones before caused, also inside
// a modal loop that a command started. A failure is reported to Err as
// "<Source>:<LineNo>: <command>: <message>", and so is an exception a handler raised while the
// application handled a command's input (a modal form still waiting when the commands end
// among them). Gives 0, or the status of the first command that failed (1 for an expect, 2 for
// anything else); Interactive goes on after a failure and gives the worst status.
int zelRunCommands(TzelSession& Session, TzelCommandSource& Source, std::ostream& Err, bool Interactive = false);
