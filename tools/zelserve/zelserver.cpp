/*
 * Serves a page over HTTP and one browser session over a WebSocket, with every handler on the
 * thread that runs the io_context. Accept gives each socket to a THTTPConnection, which checks the
 * token and then answers or moves its stream into a TSession. Tick, driven by a timer, pumps the
 * application and sends a cursor or a frame when the session is idle; Received carries input the
 * other way. Stop closes the listener, the connections and the session, and ServeFor runs the same
 * handlers from inside a modal loop.
 */
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <csignal>
#include <deque>
#include <iostream>
#include <random>
#include <set>

#include "tools/zelserve/zelserve.h"
#include "tools/zelserve/zelservepage.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Set anew before each request is read, so it also limits how long a kept-alive connection may sit
// unused.
constexpr auto RequestTimeout = std::chrono::seconds(15);
constexpr auto SessionIdleTimeout = std::chrono::seconds(30);
constexpr auto StopGrace = std::chrono::seconds(2);  // for the page to answer the closing handshake
constexpr auto PumpBudget = std::chrono::milliseconds(8);
constexpr std::uint32_t MaxRequestHeader = 8 * 1024;
constexpr std::size_t MaxHTTPConnections = 32;

constexpr const char* ForbiddenText = "Forbidden: this address needs the token that zel serve printed.\n";
constexpr const char* SecondSessionText = "Another browser session is already open; close it first.";
constexpr const char* FinishedText = "The application has ended.";
constexpr const char* StoppedText = "The server was stopped.";

void Log(const std::string& Line) { std::cerr << "zel serve: " << Line << std::endl; }

// Four draws of 32 bits give 32 hex digits. Each draw is written from its lowest digit up, so
// 0x1234abcd becomes "dcba4321".
std::string RandomToken() {
    std::random_device Device;
    std::string Token;
    for (int I = 0; I < 4; ++I) {
        static constexpr char Hex[] = "0123456789abcdef";
        for (std::uint32_t V = Device(), K = 0; K < 8; ++K, V >>= 4) Token += Hex[V & 15];
    }
    return Token;
}

// Compares in time independent of where the texts differ, so the token cannot be guessed piecewise.
bool SameSecret(std::string_view A, std::string_view B) {
    // A request without a token arrives here with an empty text and fails against the 32 digits.
    if (A.size() != B.size()) return false;
    unsigned char Difference = 0;
    for (std::size_t I = 0; I < A.size(); ++I) Difference |= static_cast<unsigned char>(A[I] ^ B[I]);
    return Difference == 0;
}

// Both are views into the request's target, so they may be used only while that request is alive.
struct TTarget {
    std::string_view Path;
    std::string_view Token;
};

// "/ws?x=1&token=ab" gives the path "/ws" and the token "ab". The first token wins, and nothing is
// percent-decoded, which hex digits do not need.
TTarget SplitTarget(std::string_view Target) {
    TTarget T;
    auto Question = Target.find('?');
    T.Path = Target.substr(0, Question);
    std::string_view Query = Question == std::string_view::npos ? "" : Target.substr(Question + 1);
    while (!Query.empty()) {
        auto Amp = Query.find('&');
        std::string_view Pair = Query.substr(0, Amp);
        if (Pair.starts_with("token=")) {
            T.Token = Pair.substr(6);
            break;
        }
        Query = Amp == std::string_view::npos ? "" : Query.substr(Amp + 1);
    }
    return T;
}

}  // namespace

class TzelServer::TImpl {
public:
    class TSession;
    class THTTPConnection;

    TImpl(TServedScreen& Screen, const TServeOptions& Options);
    std::string URL() const;
    void Run(std::ostream& Out);
    void Stop(const std::string& Reason);
    bool ServeFor(std::chrono::milliseconds For);

    // Sessions and connections report here.
    bool TakeSession(const std::shared_ptr<TSession>& S);
    void SessionEnded(const TSession* S);
    void Received(TSession& S, std::string_view Message);
    bool Accepts(const TTarget& T) const { return SameSecret(T.Token, FToken); }
    // The open HTTP connections, so Stop can end them. Declared first: connections still queued in
    // the io_context leave it when the io_context is destroyed.
    std::set<THTTPConnection*> FConnections;

private:
    void Accept();
    void Tick();
    template <class TStep>
    void Guarded(const char* What, TStep&& Step);

    TServedScreen& FScreen;
    TzelFramePacer FPacer;
    // Declared before the acceptor, the signals, the timers and the session, which are built on it
    // and so must be destroyed before it.
    net::io_context FIo{1};
    tcp::acceptor FAcceptor{FIo};
    net::signal_set FSignals{FIo, SIGINT, SIGTERM};
    net::steady_timer FTicker{FIo};
    net::steady_timer FStopTimer{FIo};
    std::string FToken = RandomToken();
    std::string FHostInURL;
    std::shared_ptr<TSession> FSession;
    std::string FCursorSent;
    // Never goes back to false, so a server that was stopped does not serve again.
    bool FStopping = false;
};

// The one browser session: reads input, writes frames one at a time, closes once.
class TzelServer::TImpl::TSession : public std::enable_shared_from_this<TSession> {
public:
    // Every handler holds a shared pointer to the session, so it must be owned by one before
    // Start, and it lives until its last pending operation ends.
    TSession(TImpl& Server, beast::tcp_stream&& Stream) : FServer(Server), FSocket(std::move(Stream)) {}

    void Start(http::request<http::empty_body> Request) {
        // The stream still carries the request's 15 second limit, which would cut the session off;
        // the WebSocket's own timeouts take over.
        beast::get_lowest_layer(FSocket).expires_never();
        // A page that stops answering pings is let go, so a vanished browser does not hold the one
        // session for ever.
        auto Timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
        Timeouts.idle_timeout = SessionIdleTimeout;
        Timeouts.keep_alive_pings = true;
        FSocket.set_option(Timeouts);
        FSocket.read_message_max(ServedWire::MaxInputMessage);
        FSocket.binary(true);
        FSocket.async_accept(Request, [Self = shared_from_this()](beast::error_code Error) {
            if (Error) return Self->Ended(Error);
            // The refusal comes after the handshake, so the page receives it as a close reason it
            // can show.
            if (!Self->FServer.TakeSession(Self)) return Self->Close(websocket::close_code::try_again_later, SecondSessionText);
            Self->Read();
        });
    }

    // The next message can go out: nothing is being written, nothing waits.
    bool Idle() const { return FOpen && !FWriting && FOutbox.empty() && !FCloseWanted; }

    void Send(std::string Message) {
        if (!FOpen || FCloseWanted) return;
        FOutbox.push_back(std::move(Message));
        WriteNext();
    }

    void Close(websocket::close_code Code, const std::string& Reason) {
        // The first reason wins; later calls change nothing.
        if (FCloseWanted) return;
        FCloseWanted = true;
        // A close frame has room for 125 bytes, two of them the code, so a reason cut to 120 fits.
        FCloseReason = websocket::close_reason(Code, Reason.substr(0, 120));
        // What waits is dropped; a message being written stays until its write ends.
        FOutbox.erase(FWriting ? FOutbox.begin() + 1 : FOutbox.begin(), FOutbox.end());
        // During a write the close is left to the handler in WriteNext, which starts it once the
        // message is out.
        if (!FWriting) StartClose();
    }

    // Closes with the reason, which is logged too.
    void Malformed(const std::string& Why) {
        Log("closing the browser session: " + Why);
        Close(websocket::close_code::bad_payload, Why);
    }

    void Opened() { FOpen = true; }
    bool Closing() const { return FCloseWanted; }

private:
    void Read() {
        FSocket.async_read(FBuffer, [Self = shared_from_this()](beast::error_code Error, std::size_t) {
            if (Error) return Self->Ended(Error);
            if (!Self->FSocket.got_binary()) {
                Self->Malformed("a text message came where only binary ones are expected");
            } else {
                std::string Message = beast::buffers_to_string(Self->FBuffer.data());
                Self->FServer.Received(*Self, Message);
            }
            // async_read appends to the buffer, so without this the next message would begin with
            // the bytes of this one. Reading goes on after a malformed message too, and Received
            // ignores what arrives while the session is closing.
            Self->FBuffer.consume(Self->FBuffer.size());
            Self->Read();
        });
    }

    void WriteNext() {
        if (FWriting || FOutbox.empty()) return;
        FWriting = true;
        // The buffer only points at the string, which must stay put until the handler runs. A
        // deque keeps its front in place when Send adds at the back.
        FSocket.async_write(net::buffer(FOutbox.front()), [Self = shared_from_this()](beast::error_code Error, std::size_t) {
            Self->FWriting = false;
            Self->FOutbox.pop_front();
            if (Error) return Self->Ended(Error);
            if (Self->FCloseWanted) return Self->StartClose();
            Self->WriteNext();
        });
    }

    void StartClose() {
        if (FCloseStarted) return;
        FCloseStarted = true;
        FSocket.async_close(FCloseReason, [Self = shared_from_this()](beast::error_code) {
            // The pending read ends too and reports the end.
            beast::error_code Ignored;
            beast::get_lowest_layer(Self->FSocket).socket().shutdown(tcp::socket::shutdown_both, Ignored);
        });
    }

    // Reads, writes and the handshake can each report the end; the first report counts. An
    // ordinary close or a cancelled operation is not logged as a failure. The handler that calls
    // this holds the session, so it outlives SessionEnded dropping the server's pointer.
    void Ended(beast::error_code Error) {
        if (FEnded) return;
        FEnded = true;
        if (Error == websocket::error::message_too_big)
            Log("closing the browser session: an input message is larger than " +
                std::to_string(ServedWire::MaxInputMessage) + " bytes");
        else if (Error != websocket::error::closed && Error != net::error::operation_aborted && FOpen)
            Log("the browser session failed: " + Error.message());
        FOpen = false;
        FServer.SessionEnded(this);
    }

    TImpl& FServer;
    websocket::stream<beast::tcp_stream> FSocket;
    beast::flat_buffer FBuffer;
    std::deque<std::string> FOutbox;  // the front is being written while FWriting
    websocket::close_reason FCloseReason;
    bool FOpen = false, FWriting = false, FCloseWanted = false, FCloseStarted = false, FEnded = false;
};

// One HTTP connection: the page, refusals, or the upgrade to the session's WebSocket.
class TzelServer::TImpl::THTTPConnection : public std::enable_shared_from_this<THTTPConnection> {
public:
    THTTPConnection(TImpl& Server, tcp::socket&& Socket) : FServer(Server), FStream(std::move(Socket)) {
        // The set holds plain pointers, and its size is what Accept checks against
        // MaxHTTPConnections. The destructor takes the entry out again.
        FServer.FConnections.insert(this);
    }
    ~THTTPConnection() { FServer.FConnections.erase(this); }

    void Read() {
        // A parser serves one message, so each request gets a new one. FBuffer is kept, as it may
        // already hold the start of the next request.
        FParser.emplace();
        FParser->header_limit(MaxRequestHeader);
        FParser->body_limit(0);
        FStream.expires_after(RequestTimeout);
        http::async_read(FStream, FBuffer, *FParser, [Self = shared_from_this()](beast::error_code Error, std::size_t) {
            if (Error) {
                if (Error != http::error::end_of_stream && Error != net::error::operation_aborted)
                    Log("an HTTP request was refused: " + Error.message());
                // A request that cannot be parsed gets no answer; the connection just closes.
                return Self->Shutdown();
            }
            Self->Answer(Self->FParser->release());
        });
    }

    // Closing the stream cancels what is pending. The cancelled handlers then let go of their
    // shared pointers, and that destroys the connection.
    void Shutdown() {
        beast::error_code Ignored;
        FStream.socket().shutdown(tcp::socket::shutdown_both, Ignored);
        FStream.close();
    }

private:
    void Answer(http::request<http::empty_body> Request) {
        const TTarget Target = SplitTarget(std::string_view(Request.target().data(), Request.target().size()));
        // Checked before path and method, so any request without the token gets the same 403, even
        // for a path that does not exist.
        if (!FServer.Accepts(Target)) {
            Log("refused a request without the right token");
            return Respond(Request, http::status::forbidden, "text/plain; charset=utf-8", ForbiddenText);
        }
        if (websocket::is_upgrade(Request)) {
            if (Target.Path != "/ws") return Respond(Request, http::status::not_found, "text/plain", "Not found\n");
            // From here on it neither counts towards the limit nor is shut down by Stop, which
            // closes the session in its own way.
            FServer.FConnections.erase(this);  // the stream is the session's now
            auto Session = std::make_shared<TSession>(FServer, std::move(FStream));
            return Session->Start(std::move(Request));
        }
        if (Request.method() != http::verb::get && Request.method() != http::verb::head)
            return Respond(Request, http::status::method_not_allowed, "text/plain", "Method not allowed\n");
        if (Target.Path != "/") return Respond(Request, http::status::not_found, "text/plain", "Not found\n");
        Respond(Request, http::status::ok, "text/html; charset=utf-8", ZelServePage);
    }

    void Respond(const http::request<http::empty_body>& Request, http::status Status, const char* Type,
                 std::string_view Body) {
        // Shared with the write's handler, because async_write needs the response alive until it
        // has finished.
        auto Response = std::make_shared<http::response<http::string_body>>(Status, Request.version());
        Response->set(http::field::server, "zel serve");
        Response->set(http::field::content_type, Type);
        Response->set(http::field::cache_control, "no-store");
        Response->set("Referrer-Policy", "no-referrer");
        Response->set("X-Content-Type-Options", "nosniff");
        Response->set("Content-Security-Policy",
                      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                      "img-src data: blob:; connect-src 'self'");
        // Only a 200 keeps the connection open; after a refusal it is shut down.
        Response->keep_alive(Request.keep_alive() && Status == http::status::ok);
        if (Request.method() != http::verb::head) Response->body().assign(Body);
        Response->prepare_payload();
        http::async_write(FStream, *Response, [Self = shared_from_this(), Response](beast::error_code Error, std::size_t) {
            if (Error || !Response->keep_alive()) return Self->Shutdown();
            Self->Read();
        });
    }

    TImpl& FServer;
    beast::tcp_stream FStream;
    beast::flat_buffer FBuffer;
    std::optional<http::request_parser<http::empty_body>> FParser;
};

TzelServer::TImpl::TImpl(TServedScreen& Screen, const TServeOptions& Options) : FScreen(Screen), FPacer(Screen) {
    beast::error_code Error;
    tcp::resolver Resolver(FIo);
    auto Found = Resolver.resolve(Options.Host, std::to_string(Options.Port),
                                  tcp::resolver::numeric_service | tcp::resolver::passive, Error);
    if (Error || Found.empty())
        throw ENetworkError("Cannot serve on host '" + Options.Host + "': " + Error.message());
    // Only the first address found is tried, even if the host name has several.
    const tcp::endpoint Where = Found.begin()->endpoint();
    FAcceptor.open(Where.protocol(), Error);
    // Each step runs only if those before it worked, so Error keeps the first failure for the
    // message. Reusing the address must be set before bind to have an effect on it.
    if (!Error) FAcceptor.set_option(net::socket_base::reuse_address(true), Error);
    if (!Error) FAcceptor.bind(Where, Error);
    if (!Error) FAcceptor.listen(net::socket_base::max_listen_connections, Error);
    if (Error)
        throw ENetworkError("Cannot serve on " + Options.Host + " port " + std::to_string(Options.Port) + ": " +
                            Error.message());
    const auto Address = FAcceptor.local_endpoint().address();
    // An IPv6 address needs brackets to keep its colons apart from the port: ::1 becomes [::1].
    FHostInURL = Address.is_v6() ? "[" + Address.to_string() + "]" : Address.to_string();
    if (!Address.is_loopback())
        Log("serving beyond this machine on " + Address.to_string() +
            ": whoever has the address with its token can use the application");
}

// The port is asked of the acceptor, so with Port 0 this shows the one the system chose. The
// acceptor must still be open, so call it before Stop.
std::string TzelServer::TImpl::URL() const {
    return "http://" + FHostInURL + ":" + std::to_string(FAcceptor.local_endpoint().port()) + "/?token=" + FToken;
}

void TzelServer::TImpl::Run(std::ostream& Out) {
    Out << "zel serve: open " << URL() << std::endl;
    FSignals.async_wait([this](beast::error_code Error, int Signal) {
        if (!Error) Stop(Signal == SIGINT ? "interrupted" : "terminated");
    });
    Accept();
    Tick();
    FIo.run();
    // A stopped io_context returns from run at once until it is restarted.
    FIo.restart();
}

void TzelServer::TImpl::Accept() {
    FAcceptor.async_accept([this](beast::error_code Error, tcp::socket Socket) {
        if (Error) {
            if (Error != net::error::operation_aborted) Log("could not accept a connection: " + Error.message());
        } else if (FConnections.size() < MaxHTTPConnections) {
            std::make_shared<THTTPConnection>(*this, std::move(Socket))->Read();
        }  // else: too many at once; the socket closes here
        // One accept is pending at a time. Closing the acceptor in Stop ends it with
        // operation_aborted, and the flag then keeps it from being renewed.
        if (!FStopping) Accept();
    });
}

// Runs a step that enters the application's code. A std::exception from it is logged and the
// server goes on, so one failing handler does not end the session.
template <class TStep>
void TzelServer::TImpl::Guarded(const char* What, TStep&& Step) {
    try {
        Step();
    } catch (const std::exception& E) {
        Log(std::string(What) + " raised: " + E.what());
    }
}

// Runs every 8.3 ms or so, half the shortest time between frames, so a frame that has become due
// waits only briefly. It sends at most one message each time.
void TzelServer::TImpl::Tick() {
    if (FStopping) return;
    // The next tick is due before the application runs: a modal loop inside Pump serves the
    // page through ServeFor, and its ticks send the frames (their Pump does nothing).
    FTicker.expires_after(TzelFramePacer::MinInterval / 2);
    FTicker.async_wait([this](beast::error_code Error) {
        if (!Error) Tick();
    });
    Guarded("the application", [this] { FScreen.Pump(PumpBudget); });
    if (FStopping) return;  // the application called Stop
    bool Finished = false;
    Guarded("the application", [&] { Finished = FScreen.Finished(); });
    if (Finished) return Stop(FinishedText);
    Guarded("drawing the screen", [this] {
        if (!FSession) {
            FScreen.TakeChangedRects();  // nobody watches; a new page gets the whole screen
            return;
        }
        if (!FSession->Idle()) return;
        // A changed cursor goes first and takes this tick's turn; the frame follows in a later
        // one.
        if (std::string Cursor(CursorCSSName(FScreen.CursorShape())); Cursor != FCursorSent) {
            FCursorSent = Cursor;
            FSession->Send(EncodeServedCursor(Cursor));
        } else if (auto Frame = FPacer.Next(TzelFramePacer::TClock::now())) {
            FSession->Send(std::move(*Frame));
        }
    });
}

bool TzelServer::TImpl::ServeFor(std::chrono::milliseconds For) {
    if (FStopping || FIo.stopped()) return false;
    // Runs handlers from within a handler of Run, on the same thread, so ticks, input and writes
    // go on while the application waits in its modal loop. Stop can happen in here, hence the
    // second check.
    FIo.run_for(For);
    return !FStopping && !FIo.stopped();
}

bool TzelServer::TImpl::TakeSession(const std::shared_ptr<TSession>& S) {
    if (FStopping) return false;
    if (FSession) {
        Log("refused a second browser session");
        return false;
    }
    FSession = S;
    FSession->Opened();
    // The new page has nothing on it yet: restarting the pacer makes its first frame the whole
    // screen, and clearing the cursor name makes the next tick send it again.
    FPacer.Restart();
    FCursorSent.clear();
    Log("a browser session began");
    return true;
}

void TzelServer::TImpl::SessionEnded(const TSession* S) {
    // A refused second session ends here as well, and must not clear the one that is running.
    if (FSession.get() != S) return;
    FSession.reset();
    Log("the browser session ended");
    // Cancelling the timer still runs its handler, which stops the io_context without waiting out
    // the grace time.
    if (FStopping) FStopTimer.cancel();
}

void TzelServer::TImpl::Received(TSession& S, std::string_view Message) {
    // Input is taken only from the current session, and none once its closing has begun.
    if (FSession.get() != &S || S.Closing()) return;
    TServedInput Input;
    try {
        Input = DecodeServedInput(Message);
    } catch (const EServedMessageError& E) {
        // A message that cannot be decoded closes the session, whereas an exception the
        // application raises on good input is only logged.
        return S.Malformed(E.Message());
    }
    Guarded("the application", [&] { FScreen.Input(Input); });
}

void TzelServer::TImpl::Stop(const std::string& Reason) {
    // The signals, a finished screen and the application can all ask for a stop; the first one
    // counts.
    if (FStopping) return;
    FStopping = true;
    Log("stopping: " + Reason);
    beast::error_code Ignored;
    FAcceptor.close(Ignored);
    FSignals.cancel(Ignored);
    FTicker.cancel();
    // The loop runs over a copy because connections remove themselves from the set when they are
    // destroyed.
    for (auto* Connection : std::vector<THTTPConnection*>(FConnections.begin(), FConnections.end()))
        Connection->Shutdown();
    // Without a session nothing has to be waited for, so Run returns at once. Otherwise the page
    // is told whether the application ended or the server was stopped, while details such as
    // "interrupted" go only to the log.
    if (!FSession) return FIo.stop();
    FSession->Close(websocket::close_code::going_away, Reason == FinishedText ? FinishedText : StoppedText);
    // The page has a moment to answer the closing handshake; SessionEnded ends the wait early.
    FStopTimer.expires_after(StopGrace);
    FStopTimer.async_wait([this](beast::error_code) { FIo.stop(); });
}

TzelServer::TzelServer(TServedScreen& Screen, const TServeOptions& Options)
    : FImpl(std::make_unique<TImpl>(Screen, Options)) {}
// Defined here because the unique_ptr needs the complete TImpl to destroy it.
TzelServer::~TzelServer() = default;
std::string TzelServer::URL() const { return FImpl->URL(); }
void TzelServer::Run(std::ostream& Out) { FImpl->Run(Out); }
void TzelServer::Stop() { FImpl->Stop(StoppedText); }
bool TzelServer::ServeFor(std::chrono::milliseconds For) { return FImpl->ServeFor(For); }
