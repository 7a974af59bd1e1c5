// zel: the command-line host of the package.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "package/zelpackage.h"
#include "tools/zel/zelhost.h"

// Passes the arguments after the program name and the standard streams to zelMain, then unloads
// the package and returns zelMain's status.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TzelHostIO io{std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1};
    const int status = zelMain(args, io);
    std::cout.flush();
    UnloadZELPackage();
    return status;
}
