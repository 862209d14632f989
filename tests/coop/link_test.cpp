// The direct link over real sockets on 127.0.0.1: framing, limits, the
// session code, and two games in one process greeting each other.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop_fixture.h"
#include "state/menu_status.h"
#include "platform/net.h"

namespace {

using Bytes = std::vector<u8>;

// A free port on 127.0.0.1 (bound and released at once).
u16 free_port() {
    int s = net_listen("127.0.0.1", 0);
    u16 p = net_local_port(s);
    net_close(s);
    return p;
}

// A raw client socket: the test writes exact byte pieces to the host link.
int raw_connect(u16 port) {
    Net_Address a;
    if (!net_address_numeric("127.0.0.1", port, &a)) return -1;
    int s = net_connect_start(a);
    for (int i = 0; i < 200 && net_connect_poll(s) == Net_Result::Would_Block; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return s;
}

void raw_send(int s, const Bytes& b) {
    size_t sent = 0;
    ASSERT_EQ(net_send(s, b.data(), b.size(), &sent), Net_Result::Ok);
    ASSERT_EQ(sent, b.size());
}

// Pumps until the link's state is `want` or a second passes.
bool pump_until(Link* L, Link_State want) {
    for (int i = 0; i < 200; i++) {
        link_pump_on(L);
        if (L->state == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Pumps and returns the messages that arrived within a short wait.
std::vector<Bytes> pump_messages(Link* L, int rounds = 20) {
    std::vector<Bytes> out;
    for (int i = 0; i < rounds; i++) {
        link_pump_on(L);
        Bytes m;
        while (link_recv_on(L, &m)) out.push_back(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

struct Tcp_Link : ::testing::Test {
    Link host;
    int client = -1;
    void SetUp() override {
        u16 port = free_port();
        host.kind = Link_Kind::Tcp;
        host.listen_socket = net_listen("127.0.0.1", port);
        ASSERT_GE(host.listen_socket, 0);
        host.state = Link_State::Waiting;
        client = raw_connect(port);
        ASSERT_GE(client, 0);
        // The host takes the connection as its link once a HELLO has come whole.
        Bytes hello = {(u8)Msg_Kind::Hello, 1, 2, 3};
        Bytes f = frame_len((u32)hello.size());
        f.insert(f.end(), hello.begin(), hello.end());
        raw_send(client, f);
        ASSERT_TRUE(pump_until(&host, Link_State::Up));
        Bytes m;
        ASSERT_TRUE(link_recv_on(&host, &m));
        ASSERT_EQ(m, hello);
    }
    void TearDown() override {
        net_close(client);
        link_close_on(&host);
    }
};

TEST_F(Tcp_Link, FrameInThreePiecesAndTwoFramesInOne) {
    Bytes msg = {10, 1, 2, 3, 4, 5, 6, 7, 8};
    Bytes f = frame_len((u32)msg.size());
    f.insert(f.end(), msg.begin(), msg.end());
    raw_send(client, Bytes(f.begin(), f.begin() + 2));
    EXPECT_TRUE(pump_messages(&host, 5).empty());
    raw_send(client, Bytes(f.begin() + 2, f.begin() + 8));
    EXPECT_TRUE(pump_messages(&host, 5).empty());
    raw_send(client, Bytes(f.begin() + 8, f.end()));
    std::vector<Bytes> got = pump_messages(&host);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], msg);

    Bytes two = f;
    two.insert(two.end(), f.begin(), f.end());
    raw_send(client, two);
    EXPECT_EQ(pump_messages(&host).size(), 2u);
    EXPECT_EQ(host.state, Link_State::Up);
}

TEST_F(Tcp_Link, LengthLimit) {
    raw_send(client, frame_len(COOP_MAX_MESSAGE));  // waited for
    pump_messages(&host, 5);
    EXPECT_EQ(host.state, Link_State::Up);
    link_close_on(&host);
    net_close(client);
    SetUp();
    raw_send(client, frame_len(COOP_MAX_MESSAGE + 1));
    pump_messages(&host, 5);
    EXPECT_EQ(host.state, Link_State::Down);
    EXPECT_STREQ(host.reason, "the other player sent something unreadable");
}

TEST_F(Tcp_Link, PeerClosingPutsTheLinkDown) {
    net_close(client);
    client = -1;
    pump_messages(&host, 10);
    EXPECT_EQ(host.state, Link_State::Down);
    EXPECT_STREQ(host.reason, "the other player closed the connection");
}

TEST(Loopback, ClosingOneEndTellsTheOther) {
    Link a, b;
    link_loopback_pair(&a, &b);
    link_send_on(&a, Bytes{6});
    Bytes m;
    ASSERT_TRUE(link_recv_on(&b, &m));
    EXPECT_EQ(m, Bytes{6});
    link_close_on(&a);
    EXPECT_EQ(b.state, Link_State::Down);
    EXPECT_STREQ(b.reason, "the other player left");
    link_close_on(&b);
}

TEST(Net, AddressForms) {
    Net_Address a;
    EXPECT_TRUE(net_resolve("127.0.0.1:27015", &a));
    EXPECT_TRUE(net_resolve("[::1]:27015", &a));
    EXPECT_TRUE(net_resolve("localhost:80", &a));
    EXPECT_FALSE(net_resolve("127.0.0.1", &a));       // no port
    EXPECT_FALSE(net_resolve("host:", &a));
    EXPECT_FALSE(net_resolve("host:99999", &a));
    EXPECT_FALSE(net_resolve("::1:80", &a));          // IPv6 needs brackets
    EXPECT_FALSE(net_resolve("-oProxy=x:80", &a));    // never an option: no such host
}

// Two sessions in one process: our own coop_state is the guest, a second
// record (swapped in) the host. Each frame handles one side at a time.
struct Two_Games : Coop_Test {
    Coop_State host_side;
    void swap_sides() { std::swap(coop_state, host_side); }
    void frames(int n) {
        for (int i = 0; i < n; i++) {
            swap_sides();
            coop_frame(0.016f);
            swap_sides();
            coop_frame(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(Two_Games, HostAndGuestGreetWithTheSessionCode) {
    config.coop_bind_address = "127.0.0.1";
    coop_state = Coop_State{};
    u16 port = free_port();
    link_tcp_host(port);
    ASSERT_EQ(coop_state.link.state, Link_State::Waiting);
    std::string code = coop_state.session_code;
    EXPECT_EQ(code.size(), COOP_CODE_LEN);
    swap_sides();
    link_set_join_code(code);
    link_tcp_up("127.0.0.1:" + std::to_string(port));
    frames(40);
    EXPECT_TRUE(coop_state.greeted);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Connected);
    swap_sides();
    EXPECT_TRUE(coop_state.greeted);
    swap_sides();
    // Pings flow and the round trip is measured.
    for (int i = 0; i < 80 && coop_state.round_trip == 0; i++) frames(1), coop_state.ping_timer = 1;
    EXPECT_GT(coop_state.round_trip, 0);
    std::string log = log_text();
    EXPECT_NE(log.find("HELLO: read ok true"), std::string::npos);
    coop_leave();
    swap_sides();
    coop_leave();
}

TEST_F(Two_Games, WrongCodeIsTurnedAwayAndTheHostKeepsWaiting) {
    config.coop_bind_address = "127.0.0.1";
    coop_state = Coop_State{};
    u16 port = free_port();
    link_tcp_host(port);
    std::string code = coop_state.session_code;
    swap_sides();
    link_set_join_code("WRONG1");
    link_tcp_up("127.0.0.1:" + std::to_string(port));
    menu_status.clear();
    frames(40);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(menu_status.find("coop.flash.bad_code"), std::string::npos);
    swap_sides();
    EXPECT_EQ(coop_state.phase, Coop_Phase::Waiting);  // still hosting
    EXPECT_EQ(coop_state.session_code, code);
    EXPECT_FALSE(coop_state.greeted);
    swap_sides();
    link_set_join_code(code);
    link_tcp_up("127.0.0.1:" + std::to_string(port));
    frames(40);
    EXPECT_TRUE(coop_state.greeted);
    coop_leave();
    swap_sides();
    coop_leave();
}

TEST_F(Two_Games, UnreachableHostFailsTheJoinWithoutBlocking) {
    coop_state = Coop_State{};
    u16 port = free_port();  // nobody listens there
    auto t0 = std::chrono::steady_clock::now();
    link_tcp_up("127.0.0.1:" + std::to_string(port));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    for (int i = 0; i < 100 && coop_state.phase != Coop_Phase::Off; i++) {
        coop_frame(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(menu_status.find("coop.flash.join_failed"), std::string::npos);
}

TEST_F(Two_Games, HostingOnAPortInUseFails) {
    config.coop_bind_address = "127.0.0.1";
    int busy = net_listen("127.0.0.1", 0);
    u16 port = net_local_port(busy);
    coop_state = Coop_State{};
    link_tcp_host(port);
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(menu_status.find("coop.flash.listen_failed"), std::string::npos);
    net_close(busy);
}

}  // namespace
