// The zel host: loads the package, reads forms and runs command scripts against them, checks the
// connections of a form, describes adapters and converts form files. main.cpp is zelMain on the
// process's streams; tests drive the same functions in process.
#pragma once

#include <exception>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"

// Loads the package and makes the classes the host offers to forms and to `create` known to the
// reader (TForm, TDataModule and TComponent as roots, TBasicAction, TStringList; the class
// library registers its controls and the package its own components). Doing it again does
// nothing.
void zelHostInitialization();

// Reads a form file, text or binary (told apart by the signature "TPF0"), into a new root of the
// stored class, which must be registered (CreateFormFromStream, platform/formload.h): a form is
// read, loaded and then gets its OnCreate; it is not shown. With Design the root is in the
// designing state while it is read, so connection lists start nothing and OnCreate does not
// fire, and it gets its stored name once the reader is done. The caller owns the root; a form that does not load leaves nothing behind and raises an
// error that says where (the line of a text form, the offset of a binary one). A file that is not
// a regular file is refused.
TComponent* zelLoadForm(const String& FileName, bool Design);

// One line per connection of Root that would not work once started: "<List>.<Connection>:
// <reasons>", lists and connections in order; connections in no list are named too.
std::vector<String> zelCheckForm(TComponent* Root);

// The members of the adapter registered for ClassName, grouped by kind in list order, in the
// compact member notation.
String zelDescribeClass(const String& ClassName);

// Converts a form file from text to binary or from binary to text, by its content; OutFile is
// written only when the conversion succeeds.
void zelConvertForm(const String& InFile, const String& OutFile);

// Text fit for one line of a message: every control byte, DEL and byte outside valid UTF-8 is
// written as #<byte>, as the text form writes character codes. Damaged forms put any bytes into
// the names that messages quote.
String zelPrintable(std::string_view Text);
// The whole message of a failure, printable: the library's exceptions keep messages that hold
// NUL bytes, which what() would cut short.
String zelMessageOf(const std::exception& E);

// An `expect` that does not hold: "expected <value>, actual <value>".
ZEL_DECLARE_EXCEPTION(EzelExpectFailed, Exception);

// A running form and what the commands made: objects created by `create` (named, freed with the
// session) and `watch` subscriptions. Names are those of the root, of its components
// (case-insensitive) and of the objects created.
class TzelSession {
public:
    explicit TzelSession(std::ostream& Out);
    // Ends the watches, frees the root, then the objects created.
    ~TzelSession();
    TzelSession(const TzelSession&) = delete;
    TzelSession& operator=(const TzelSession&) = delete;

    // Loads FileName as the session's root (zelLoadForm, connections started) and shows it when it
    // is a form, handling what showing it causes.
    void Load(const String& FileName);
    TComponent* GetRoot() const;

    // One command (get, set, call, expect, watch, create, free, echo, and the interface commands
    // of zelinput.h), without comment. Input is only queued: zelRunCommands lets the application
    // handle it. Raises EzelExpectFailed for an expect that does not hold and the failing
    // operation's exception (or EConvertError for a malformed command) otherwise.
    void Execute(std::string_view Command);

    TObject* FindObject(std::string_view Name) const;
    // The name under which commands reach Object, or "".
    String NameOf(TObject* Object) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// A script line without its comment: '#' outside quotes, at the start of the line or after a blank
// (where it is not a character code such as #9 of a value).
std::string_view zelStripComment(std::string_view Line);

// Runs one line of a script: 0 when it succeeded (or is empty), 1 for an expect that does not
// hold, 2 for a failure; the message goes to Err as "<Source>:<LineNo>: <command>: <message>".
int zelRunLine(TzelSession& Session, std::string_view Line, std::string_view Source, int LineNo, std::ostream& Err);
// Runs the lines of Text in order and stops at the first that does not succeed, with its status.
int zelRunScript(TzelSession& Session, std::string_view Text, std::string_view Source, std::ostream& Err);

struct TzelHostIO {
    std::istream& In;
    std::ostream& Out;
    std::ostream& Err;
    // Commands come from a terminal: prompt "zel> " and go on after a failed command.
    bool Interactive = false;
};

// The arguments of one command: positional ones, and -e / --script in order. A command's handler
// (a row of the command table in zelhost.cpp) receives them checked against its row.
struct TzelCommandArguments {
    std::vector<String> Positional;
    struct TSource {
        bool Script;
        String Text;  // a file name or a command
    };
    std::vector<TSource> Sources;
    // The options that take a value (-o OUT.png), as given.
    std::vector<std::pair<String, String>> Options;
};

// The command line, Args without the program name. Exit status: 0 success; 1 a failed expect or
// a connection that would not connect; 2 a usage error, a form that does not load or a command
// that fails.
int zelMain(std::span<const std::string> Args, TzelHostIO& IO);
