// zel design: a form held by the form designer, and commands against its object inspector, so the
// package's drop-down lists can be seen and used without the editor windows.
#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "tools/zel/zelhost.h"

class TFormDesigner;
class TObjectInspector;

class TzelDesignSession {
public:
    explicit TzelDesignSession(std::ostream& Out);
    ~TzelDesignSession();
    TzelDesignSession(const TzelDesignSession&) = delete;
    TzelDesignSession& operator=(const TzelDesignSession&) = delete;

    // Loads FileName into a new designer (the form and its components in the designing state).
    void Load(const String& FileName);
    TFormDesigner* GetDesigner() const noexcept { return FDesigner; }

    // One command without comment: select, props, values, set, new, save. A value the inspector
    // refuses is printed ("error: <message>") and the command succeeds; anything else that fails
    // raises (EConvertError for a malformed command).
    void Execute(std::string_view Command);

private:
    std::ostream& FOut;
    TFormDesigner* FDesigner = nullptr;
    TObjectInspector* FInspector = nullptr;
};

// zel design FORM [--script FILE]: Args without "design". Exit status 0 when every command
// succeeded, 2 for a usage error, a form that does not load or a command that fails.
int zelDesignMain(std::span<const std::string> Args, TzelHostIO& IO);
