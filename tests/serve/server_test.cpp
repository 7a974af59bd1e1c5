/*
 * Runs a real TzelServer on a thread of its own and talks to it as a page would, over a websocket
 * on the local machine. The first client sends a malformed message while a very large frame is
 * still being written; it must get that frame whole and then a close with the reason. A second
 * client then shows that the server goes on, and its Escape ends Run. The order matters: the URL
 * is read before the thread starts, and the printed text only after it is joined.
 */
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sstream>
#include <thread>

#include "tools/zelserve/zelserve.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// A screen whose one picture is far larger than the socket buffers, so writing it takes a page
// that reads. Escape finishes it.
class TLargeFrameScreen : public TServedScreen {
public:
    // 8 MiB of one byte and no real PNG; the clients compare bytes and do not decode them.
    std::string Picture = std::string(8 << 20, '\x5a');
    bool Escaped = false;
    TSize Size() override { return {100, 100}; }
    // No change is ever reported, so a page's frame is the whole screen it gets on connecting.
    std::vector<TRect> TakeChangedRects() override { return {}; }
    std::string PNGOf(const TRect&) override { return Picture; }
    void Input(const TServedInput& E) override { Escaped |= E.Kind == TServedInputKind::KeyDown && E.Key == 27; }
    int CursorShape() override { return 0; }
    void Pump(std::chrono::milliseconds) override {}
    bool Finished() override { return Escaped; }
};

struct TClient {
    net::io_context Io;
    websocket::stream<tcp::socket> Socket{Io};

    TClient(const std::string& URL, int ReceiveBuffer = 0) {
        // http://127.0.0.1:PORT/?token=T
        const auto HostStart = URL.find("//") + 2, PortStart = URL.find(':', HostStart) + 1;
        const auto PathStart = URL.find('/', PortStart);
        tcp::endpoint Where(net::ip::make_address(URL.substr(HostStart, PortStart - 1 - HostStart)),
                            static_cast<unsigned short>(std::stoi(URL.substr(PortStart, PathStart - PortStart))));
        // Opened by hand because the receive buffer has to be set before connecting, when TCP
        // settles its window scale.
        Socket.next_layer().open(tcp::v4());
        if (ReceiveBuffer) Socket.next_layer().set_option(net::socket_base::receive_buffer_size(ReceiveBuffer));
        Socket.next_layer().connect(Where);
        Socket.binary(true);
        // The query, with its token, moves from the page's address to /ws.
        Socket.handshake(URL.substr(HostStart, PathStart - HostStart), "/ws" + URL.substr(URL.find('?')));
    }
    // Blocks until a whole message is in; a close or a failure throws.
    std::string Read() {
        beast::flat_buffer Buffer;
        Socket.read(Buffer);
        return beast::buffers_to_string(Buffer.data());
    }
    void Send(std::string_view Bytes) { Socket.write(net::buffer(Bytes)); }
};

TEST(ServedSession, ClosesOnAMalformedMessageWhileAFrameIsBeingWrittenAndGoesOn) {
    TLargeFrameScreen Screen;
    TzelServer Server(Screen, {});
    const std::string URL = Server.URL();
    std::ostringstream Printed;
    std::atomic<bool> Ended = false;
    std::thread Serving([&] {
        Server.Run(Printed);
        Ended = true;
    });
    // A failed check must not leave the server running: a signal ends it like Ctrl+C.
    struct TJoin {
        std::thread& Serving;
        std::atomic<bool>& Ended;
        // Join is declared after the thread, so this runs first; destroying a thread still
        // joinable would end the whole program. On the normal path the test has already joined,
        // and nothing is left to do.
        ~TJoin() {
            if (!Serving.joinable()) return;
            if (!Ended) std::raise(SIGTERM);
            Serving.join();
        }
    } Join{Serving, Ended};

    {
        TClient Page(URL, 4096);
        // The literal is in two parts because the d and e of "default" would otherwise be read as
        // digits of \x07.
        EXPECT_EQ(Page.Read(), "\x02\x07" "default");
        // The first bytes of the frame are here: its write has begun, and it cannot end before
        // this page reads.
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Page.Socket.next_layer().available() == 0 && std::chrono::steady_clock::now() < GiveUp)
            std::this_thread::yield();
        ASSERT_GT(Page.Socket.next_layer().available(), 0u);
        // The length is given because the text holds zero bytes; without it the string would end
        // after the first byte.
        Page.Send(std::string("\x09\x00\x00\x00", 4));

        const std::string Frame = Page.Read();
        // 7 bytes of frame head, 12 of tile head and the picture: 8388627 in all. The bad message
        // must not cut short the write under way.
        ASSERT_EQ(Frame.size(), 7 + 12 + Screen.Picture.size());
        EXPECT_EQ(Frame.substr(Frame.size() - 16), Screen.Picture.substr(0, 16));
        beast::error_code Error;
        beast::flat_buffer Rest;
        Page.Socket.read(Rest, Error);
        EXPECT_EQ(Error, websocket::error::closed);
        EXPECT_EQ(Page.Socket.reason().code, websocket::close_code::bad_payload);
        EXPECT_NE(std::string(Page.Socket.reason().reason.c_str()).find("unknown kind 9"), std::string::npos);
    }

    // The next page is served, and Escape ends the application and the server.
    TClient Next(URL);
    EXPECT_EQ(Next.Read(), "\x02\x07" "default");
    EXPECT_EQ(Next.Read().size(), 7 + 12 + Screen.Picture.size());
    // The last byte, 0x1b, is 27, the key that makes the screen report itself finished.
    Next.Send(std::string("\x06\x00\x00\x1b", 4));
    beast::flat_buffer Rest;
    beast::error_code Error;
    Next.Socket.read(Rest, Error);
    EXPECT_EQ(Next.Socket.reason().code, websocket::close_code::going_away);
    // Printed is a plain stream the server's thread writes to, so it may be read only after this.
    Serving.join();
    EXPECT_TRUE(Ended);
    EXPECT_NE(Printed.str().find(URL), std::string::npos);
}

}  // namespace
