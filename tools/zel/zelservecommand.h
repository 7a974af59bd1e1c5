// zel serve: a form in a browser, used by a person (tools/zelserve).
#pragma once

#include <utility>
#include <vector>

#include "tools/zel/zelhost.h"
#include "tools/zelserve/zelserve.h"

// Loads FormFile with the real clock and its connections started, shows its root (a form) and
// serves the screen until the form closes, Ctrl+C or SIGTERM. 0 when it ended so; 2 when the form
// does not load, is no form, or the address cannot be had.
int zelServe(const String& FormFile, const TServeOptions& Options, TzelHostIO& IO);

// The value options of the command line (--port N, --host H) as TServeOptions; EConvertError for
// a port that is no number from 0 to 65535 (0: one the system picks), an empty host or another option.
TServeOptions zelServeOptions(const std::vector<std::pair<String, String>>& Options);

// The handler of the command's row: zel serve FORM.
int zelServeCommand(const TzelCommandArguments& Args, TzelHostIO& IO);
