// zel_serve_demo [--host H] [--port N]: serves the fake screen and prints every input it receives,
// one line each, on standard output. Escape in the page ends it.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "tools/zelserve/zelfakescreen.h"

int main(int argc, char** argv) {
    TServeOptions Options;
    for (int I = 1; I < argc; ++I) {
        const std::string_view Arg = argv[I];
        if (I + 1 < argc && Arg == "--host") {
            Options.Host = argv[++I];
        } else if (I + 1 < argc && Arg == "--port") {
            char* End = nullptr;
            const long Port = std::strtol(argv[++I], &End, 10);
            if (*End != 0 || Port < 0 || Port > 65535) {
                std::cerr << "zel_serve_demo: not a port: " << argv[I] << "\n";
                return 2;
            }
            Options.Port = static_cast<unsigned short>(Port);
        } else {
            std::cerr << "usage: zel_serve_demo [--host H] [--port N]\n";
            return 2;
        }
    }
    try {
        TzelFakeScreen Screen;
        Screen.SetOnInput([](const std::string& Line) { std::cout << "input " << Line << std::endl; });
        TzelServer Server(Screen, Options);
        Server.Run(std::cout);
        std::cout << "typed " << Screen.TypedText() << std::endl;
        return 0;
    } catch (const std::exception& E) {
        std::cerr << "zel_serve_demo: " << E.what() << "\n";
        return 1;
    }
}
