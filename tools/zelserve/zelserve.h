// zel serve: a person uses the application's screen in a browser. The server shows a
// TServedScreen on one HTTP page and takes input from it over a WebSocket on the same port.
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/zelserve/zelservewire.h"

// What the server shows and where input goes. Every call comes on the thread that runs the server.
class TServedScreen {
public:
    virtual ~TServedScreen() = default;
    virtual TSize Size() = 0;
    // The parts of the screen that changed since the last call; empty when nothing did.
    virtual std::vector<TRect> TakeChangedRects() = 0;
    // That part of the screen as PNG bytes.
    virtual std::string PNGOf(const TRect& R) = 0;
    virtual void Input(const TServedInput& E) = 0;
    // The library's cursor number for the pointer's place (crDefault, crIBeam, ...).
    virtual int CursorShape() = 0;
    // Lets the application run on the real clock for about Budget, less when it has nothing to do.
    virtual void Pump(std::chrono::milliseconds Budget) = 0;
    // The main form closed: the server ends.
    virtual bool Finished() = 0;
};

// Decides when the next frame goes out and what it holds: at most one frame per MinInterval, only
// when something changed, the whole screen after Restart or a change of size. Changes that come
// while a frame must wait stay with the screen and go in the next one.
class TzelFramePacer {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr TClock::duration MinInterval = std::chrono::nanoseconds(16'666'667);  // 60 a second
    // More rectangles than this go out as the one rectangle around them.
    static constexpr std::size_t MaxRectsPerFrame = 32;

    explicit TzelFramePacer(TServedScreen& Served) : FScreen(Served) {}
    // A new page: the next frame is the whole screen, at once.
    void Restart();
    // The next frame message, or nothing when none is due or nothing changed.
    std::optional<std::string> Next(TClock::time_point Now);

private:
    TServedScreen& FScreen;
    TSize FSize;
    bool FWhole = true;
    std::optional<TClock::time_point> FLastFrame;
};

struct TServeOptions {
    std::string Host = "127.0.0.1";
    unsigned short Port = 0;  // 0: a free port chosen by the system
};

// The server: one io_context on the calling thread runs the network and the application's Pump, so
// the application only ever runs on that thread.
class TzelServer {
public:
    // Binds at once; ENetworkError (an Exception) when the address cannot be had.
    TzelServer(TServedScreen& Served, const TServeOptions& Options);
    ~TzelServer();
    TzelServer(const TzelServer&) = delete;
    TzelServer& operator=(const TzelServer&) = delete;

    // The address to open, with the session token.
    std::string URL() const;
    // Prints the URL and serves until the screen is finished, SIGINT or SIGTERM, or Stop.
    void Run(std::ostream& Out);
    // Ends Run soon and cleanly; call on the server's thread (from the screen, for instance).
    void Stop();
    // From inside the application while Run runs (a modal loop waiting for input): serves the
    // network and the frames for about For; false once the server is stopping.
    bool ServeFor(std::chrono::milliseconds For);

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};

ZEL_DECLARE_EXCEPTION(ENetworkError, Exception);
