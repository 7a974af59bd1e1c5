/*
 * Shows a form loaded from a file and serves the screen it appears on until the form closes or the
 * application terminates. The command handler turns the option pairs into server options and
 * passes them on with the form's path. The form pointer is shared by the screen's end test and the
 * final cleanup, and a destroy watcher clears it because the form may vanish while the server
 * runs. Loading and serving errors are printed and give status 2, while bad options raise
 * EConvertError to the caller.
 */
#include "tools/zel/zelservecommand.h"

#include <iostream>

#include "platform/classreg.h"
#include "platform/forms.h"
#include "tools/zelserve/zelwindowscreen.h"

namespace {

// The served form, until it is destroyed (a form may free itself when it closes).
struct TServedForm {
    TCustomForm* Form = nullptr;
    void Destroyed(TObject*) { Form = nullptr; }
    // The closure points at this object, so the object must stay in place until the watcher is
    // removed or the form is gone.
    TClosure<void(TObject*)> Watcher() { return TClosure<void(TObject*)>::Bind<&TServedForm::Destroyed>(this); }
};

}  // namespace

int zelServe(const String& FormFile, const TServeOptions& Options, TzelHostIO& IO) {
    // Forms with a form as their root: the class must be known to the reader.
    if (!GetClass("TForm")) RegisterClass(TForm::StaticClass());
    SetClock(new TRealClock);
    Application->Initialize();
    TComponent* root = nullptr;
    try {
        root = zelLoadForm(FormFile, false);
    } catch (const std::exception& e) {
        IO.Err << "zel serve: " << zelPrintable(FormFile) << ": " << zelMessageOf(e) << "\n";
        return 2;
    }
    // Problems found here are only warnings; serving goes on.
    for (const String& problem : zelCheckForm(root))
        IO.Err << "zel serve: " << zelPrintable(FormFile) << ": warning: " << zelPrintable(problem) << "\n";
    TServedForm served;
    if (root->Is<TCustomForm>()) served.Form = static_cast<TCustomForm*>(root);
    if (!served.Form) {
        IO.Err << "zel serve: " << zelPrintable(FormFile) << ": the root " << zelPrintable(root->GetName()) << " is a "
               << root->ClassName() << ", not a form: there is nothing to show\n";
        root->Free();
        return 2;
    }
    // Registered before Show, whose handlers may already free the form.
    served.Form->AddDestroyWatcher(served.Watcher());
    int status = 0;
    try {
        served.Form->Show();
        // The main form closing (hidden or freed) ends the application, and the server with it.
        TzelWindowScreen screen([&served] { return !served.Form || !served.Form->GetVisible() || Application->GetTerminated(); });
        // The server needs the screen to be built, and the screen calls back into the server, so
        // the callback is set once both exist.
        TzelServer server(screen, Options);
        screen.SetServe([&server](std::chrono::milliseconds For) { return server.ServeFor(For); });
        server.Run(IO.Out);
    } catch (const std::exception& e) {
        IO.Err << "zel serve: " << zelMessageOf(e) << "\n";
        status = 2;
    }
    // A form that freed itself left a null pointer and is not freed twice.
    if (served.Form) {
        served.Form->RemoveDestroyWatcher(served.Watcher());
        served.Form->Free();
    }
    return status;
}

TServeOptions zelServeOptions(const std::vector<std::pair<String, String>>& Options) {
    TServeOptions Result;
    for (const auto& [Name, Value] : Options) {
        if (Name == "--port") {
            Integer Port = -1;
            // The '$' test refuses hexadecimal, which TryStrToInt accepts: "$50" would otherwise
            // pass as 80.
            if (!TryStrToInt(Value, Port) || Port < 0 || Port > 65535 || Value.empty() || Value[0] == '$')
                throw EConvertError("--port takes a number from 0 to 65535, not '" + zelPrintable(Value) + "'");
            Result.Port = static_cast<unsigned short>(Port);
        } else if (Name == "--host") {
            if (Value.empty()) throw EConvertError("--host needs an address");
            Result.Host = Value;
        } else {
            throw EConvertError("zel serve takes no option " + zelPrintable(Name));
        }
    }
    return Result;
}

int zelServeCommand(const TzelCommandArguments& Args, TzelHostIO& IO) {
    // The options are converted before zelServe starts, so a bad one raises before any form is
    // loaded.
    return zelServe(Args.Positional[0], zelServeOptions(Args.Options), IO);
}
