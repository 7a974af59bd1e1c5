// Running a script as the application's input source: the commands come one at a time, each once
// the application has handled what the ones before caused; a modal loop that waits for input
// reads the next command, so a script can work a dialog that a click opened.
#include <istream>
#include <optional>
#include <ostream>

#include "platform/forms.h"
#include "platform/winsys.h"
#include "tools/zel/zelinput.h"

// ---------------------------------------------------------------------------------------------
// TzelCommandSource

void TzelCommandSource::AddText(const String& Source, std::string_view Text) {
    FParts.push_back({Source, String(Text), 0, 0, false, nullptr, nullptr});
}

void TzelCommandSource::AddLine(const String& Source, std::string_view Text, int LineNo) {
    FParts.push_back({Source, String(Text), 0, LineNo - 1, true, nullptr, nullptr});
}

void TzelCommandSource::AddStream(std::istream& In, const String& Source, std::ostream* Prompt) {
    FParts.push_back({Source, String(), 0, 0, false, &In, Prompt});
}

bool TzelCommandSource::Next(TLine& Line) {
    while (!FParts.empty()) {
        TPart& part = FParts.front();
        if (part.In) {
            if (part.Prompt) *part.Prompt << "zel> " << std::flush;
            std::string text;
            if (std::getline(*part.In, text)) {
                Line = {text, part.Source, ++part.LineNo};
                return true;
            }
            if (part.Prompt) *part.Prompt << "\n";
        } else if (part.Pos < part.Text.size() || (part.Whole && part.Pos == 0)) {
            const std::size_t end = part.Whole ? String::npos : part.Text.find('\n', part.Pos);
            Line = {part.Text.substr(part.Pos, end == String::npos ? String::npos : end - part.Pos), part.Source,
                    ++part.LineNo};
            part.Pos = end == String::npos ? part.Text.size() + 1 : end + 1;
            return true;
        }
        FParts.pop_front();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The runner

namespace {

// Thrown through the application's loops once a command inside a modal loop failed: it is no
// library exception, so no loop reports it as a handler's and goes on; the failure was reported.
struct TStopScript {
    int Status;
};

String Trimmed(std::string_view Line) {
    std::string_view command = zelStripComment(Line);
    while (!command.empty() && (command.back() == ' ' || command.back() == '\t' || command.back() == '\r'))
        command.remove_suffix(1);
    while (!command.empty() && (command.front() == ' ' || command.front() == '\t')) command.remove_prefix(1);
    return String(command);
}

class TScriptRunner {
public:
    TScriptRunner(TzelSession& ASession, TzelCommandSource& ASource, std::ostream& AErr, bool AInteractive)
        : Session(ASession),
          Source(ASource),
          Err(AErr),
          Interactive(AInteractive),
          App(Application),
          OldHook(GetWaitHook()) {
        SetWaitHook(TWaitHook::Bind<&TScriptRunner::Wait>(this));
        if (App) {
            OldOnException = App->GetOnException();
            App->SetOnException(TExceptionEvent::Bind<&TScriptRunner::HandlerFailed>(this));
        }
    }
    ~TScriptRunner() {
        SetWaitHook(OldHook);
        if (App && Application == App) App->SetOnException(OldOnException);
    }
    TScriptRunner(const TScriptRunner&) = delete;
    TScriptRunner& operator=(const TScriptRunner&) = delete;

    int Run() {
        int worst = 0;
        try {
            // What loading caused (showing, activation, painting) comes before the first command.
            if (const int status = RunLine({"", "", 0}, false)) return status;
            TzelCommandSource::TLine line;
            while (Source.Next(line)) {
                const int status = RunLine(line, false);
                if (status && !Interactive) return status;
                worst = std::max(worst, status);
            }
        } catch (const TStopScript& stop) {
            return stop.Status;
        }
        return worst;
    }

private:
    // Runs one line; at the top (not inside a modal loop) the application then handles what the
    // command caused. The empty line only lets the application handle what waits.
    int RunLine(const TzelCommandSource::TLine& Line, bool InModalLoop) {
        const String command = Trimmed(Line.Text);
        if (command.empty() && Line.LineNo) return 0;
        Last = {command, Line.Source, Line.LineNo};
        try {
            Session.Execute(command);
            if (!InModalLoop) Settle();
            return 0;
        } catch (const EzelExpectFailed& e) {
            Report(zelMessageOf(e));
            return 1;
        } catch (const std::exception& e) {
            Report(zelMessageOf(e));
            return 2;
        }
    }

    // The application's loop without waiting: every message that waits, virtual time told to
    // pass included; then the first exception a handler raised meanwhile.
    void Settle() {
        if (App)
            App->ProcessMessages();
        else
            ProcessPendingMessages();
        if (HandlerError) throw Exception(*std::exchange(HandlerError, std::nullopt));
    }

    // The wait hook: a modal loop has handled everything and waits; the next command gives it
    // input. False when the commands have ended, which ends the modal loop with an error that
    // names the form.
    bool Wait(Int64 /*NextTimerDue*/) {
        if (HandlerError) {
            Report(*std::exchange(HandlerError, std::nullopt));
            if (!Interactive) throw TStopScript{2};
        }
        TzelCommandSource::TLine line;
        while (Source.Next(line)) {
            const int status = RunLine(line, true);
            if (status && !Interactive) throw TStopScript{status};
            if (!Trimmed(line.Text).empty()) return true;
        }
        return false;
    }

    // The application's OnException: what a handler raised while its loop ran.
    void HandlerFailed(TObject* /*Sender*/, Exception* E) {
        if (!HandlerError) HandlerError = zelMessageOf(*E);
    }

    void Report(const String& Message) {
        if (Last.LineNo == 0)
            Err << "zel: " << Message << "\n";
        else
            Err << zelPrintable(Last.Source) << ":" << Last.LineNo << ": " << zelPrintable(Last.Text) << ": " << Message
                << "\n";
    }

    TzelSession& Session;
    TzelCommandSource& Source;
    std::ostream& Err;
    bool Interactive;
    TApplication* App;
    TWaitHook OldHook;
    TExceptionEvent OldOnException;
    std::optional<String> HandlerError;
    TzelCommandSource::TLine Last;
};

}  // namespace

int zelRunCommands(TzelSession& Session, TzelCommandSource& Source, std::ostream& Err, bool Interactive) {
    TScriptRunner runner(Session, Source, Err, Interactive);
    return runner.Run();
}

int zelRunLine(TzelSession& Session, std::string_view Line, std::string_view Source, int LineNo, std::ostream& Err) {
    TzelCommandSource source;
    source.AddLine(String(Source), Line, LineNo);
    return zelRunCommands(Session, source, Err);
}

int zelRunScript(TzelSession& Session, std::string_view Text, std::string_view Source, std::ostream& Err) {
    TzelCommandSource source;
    source.AddText(String(Source), Text);
    return zelRunCommands(Session, source, Err);
}
