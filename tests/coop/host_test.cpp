// A hosting game on 127.0.0.1 against strangers: whatever a connection that
// has not greeted sends (or does not send), the host closes it and goes on
// waiting, and the real guest with the session code then joins within seconds.
#include <chrono>
#include <thread>

#include "coop/coop_session.h"
#include "state/coop_state.h"
#include "coop_fixture.h"
#include "platform/net.h"

namespace {

using Bytes = std::vector<u8>;
using Clock = std::chrono::steady_clock;

Bytes framed(const Bytes& m) {
    Bytes f = frame_len((u32)m.size());
    f.insert(f.end(), m.begin(), m.end());
    return f;
}

// Writes what the socket takes now; a host that closed it is no failure here.
void poke(int s, const Bytes& b) {
    size_t sent = 0;
    net_send(s, b.data(), b.size(), &sent);
}

// Our coop_state is the guest; host_side (swapped in for its frames) hosts.
struct Host_Test : Coop_Test {
    Coop_State host_side;
    u16 port = 0;
    std::vector<int> strangers;

    void SetUp() override {
        Coop_Test::SetUp();
        coop_state = Coop_State{};
        config.coop_bind_address = "127.0.0.1";
        config.coop_hello_seconds = 0.3f;
        int probe = net_listen("127.0.0.1", 0);
        port = net_local_port(probe);
        net_close(probe);
        swap_sides();
        link_tcp_host(port);
        swap_sides();
    }
    void TearDown() override {
        for (int s : strangers) net_close(s);
        coop_leave();
        swap_sides();
        coop_leave();
        swap_sides();
        Coop_Test::TearDown();
    }
    void swap_sides() { std::swap(coop_state, host_side); }
    void host_frame() {
        swap_sides();
        coop_frame(0.016f);
        swap_sides();
    }
    void frames(f64 seconds, const std::function<void()>& each = {}) {
        auto end = Clock::now() + std::chrono::duration<f64>(seconds);
        while (Clock::now() < end) {
            if (each) each();
            host_frame();
            coop_frame(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    int stranger() {
        Net_Address a;
        EXPECT_TRUE(net_address_numeric("127.0.0.1", port, &a));
        int s = net_connect_start(a);
        EXPECT_GE(s, 0);
        strangers.push_back(s);
        return s;
    }
    void still_hosting(const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(host_side.phase, Coop_Phase::Waiting);
        EXPECT_EQ(host_side.link.state, Link_State::Waiting);
        EXPECT_GE(host_side.link.listen_socket, 0);
        EXPECT_LE(host_side.link.pending.size(), LINK_PENDING_MAX);
    }
    // The real guest joins with the code; true once both sides have greeted,
    // within a few seconds. Hosting starts again afterwards for the next case.
    bool guest_joins(const std::function<void()>& each = {}) {
        link_set_join_code(host_side.session_code);
        link_tcp_up("127.0.0.1:" + std::to_string(port));
        auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end && !(coop_state.greeted && host_side.greeted)) frames(0.01, each);
        bool ok = coop_state.greeted && host_side.greeted;
        coop_leave();
        swap_sides();
        coop_leave();
        link_tcp_host(port);
        swap_sides();
        return ok;
    }
};

TEST_F(Host_Test, StrangersNeverEndHosting) {
    coop_build_hash();  // computed once up front, not inside a timed join
    struct Attack {
        const char* what;
        Bytes bytes;
        bool close_after;
    };
    Bytes hello_start = {(u8)Msg_Kind::Hello, 11, 0, 0, 0};
    Bytes truncated = frame_len(40);
    truncated.insert(truncated.end(), hello_start.begin(), hello_start.end());
    const Attack attacks[] = {
        {"garbage", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '0', '\r', '\n', '\r', '\n'}, false},
        {"garbage with a small length", {5, 0, 0, 0, 0xee, 1, 2, 3, 4, 5, 6, 7}, false},
        {"a ping first", framed({(u8)Msg_Kind::Ping, 1, 2, 3, 4, 5, 6, 7, 8}), false},
        {"a huge length", frame_len(0xffffffffu), false},
        {"the longest frame", frame_len(COOP_MAX_MESSAGE), false},
        {"a truncated frame, then closed", truncated, true},
        {"a truncated frame, held open", truncated, false},
        {"connect and close", {}, true},
    };
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.what);
        int s = stranger();
        frames(0.1);
        poke(s, a.bytes);
        if (a.close_after) {
            net_close(s);
            strangers.pop_back();
        }
        frames(0.45);  // past the HELLO time
        still_hosting(a.what);
        EXPECT_TRUE(host_side.link.pending.empty());
        EXPECT_TRUE(guest_joins());
    }
    std::string log = log_text();
    EXPECT_NE(log.find("a connection closed before its HELLO: its first message is no HELLO"), std::string::npos);
    EXPECT_NE(log.find("a connection closed before its HELLO: no HELLO in time"), std::string::npos);
    EXPECT_NE(log.find("a connection closed before its HELLO: it closed the connection"), std::string::npos);
}

TEST_F(Host_Test, HelloRefusedThenTheRealGuest) {
    // A stranger with a HELLO of another build, then one with a wrong code:
    // each is closed and the host goes on.
    msg_begin(Msg_Kind::Hello);
    put_u32(COOP_PROTOCOL);
    put_u64(coop_build_hash() ^ 1);
    put_text("");
    put_text("");
    Bytes other_build = coop_state.send;
    msg_begin(Msg_Kind::Hello);
    put_u32(COOP_PROTOCOL);
    put_u64(coop_build_hash());
    put_text("");
    put_text("WRONG1");
    Bytes wrong_code = coop_state.send;
    for (const Bytes& m : {other_build, wrong_code}) {
        int s = stranger();
        frames(0.05);
        poke(s, framed(m));
        frames(0.2);
        still_hosting("a refused HELLO");
        EXPECT_FALSE(host_side.greeted);
    }
    EXPECT_TRUE(guest_joins());
}

TEST_F(Host_Test, SlowPeerHoldsNoSlot) {
    // One byte of a HELLO every 100 ms (a slow peer, scaled to the short HELLO
    // time of this test): the guest joins while it trickles, and it is closed
    // when its time is up.
    Bytes hello = framed({(u8)Msg_Kind::Hello, 11, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    int slow = stranger();
    size_t at = 0;
    auto next = Clock::now();
    auto trickle = [&] {
        if (Clock::now() < next || at >= hello.size()) return;
        poke(slow, Bytes{hello[at++]});
        next = Clock::now() + std::chrono::milliseconds(100);
    };
    frames(0.15, trickle);
    EXPECT_EQ(host_side.link.pending.size(), 1u);
    EXPECT_TRUE(guest_joins(trickle));  // the greeting closes the slow peer
    // With nobody else there, the next slow peer's time runs out.
    slow = stranger();
    at = 0;
    frames(0.15, trickle);
    EXPECT_EQ(host_side.link.pending.size(), 1u);
    frames(0.6, trickle);
    still_hosting("the slow peer");
    EXPECT_TRUE(host_side.link.pending.empty());
    EXPECT_NE(log_text().find("no HELLO in time"), std::string::npos);
}

TEST_F(Host_Test, ManyConnectionsAtOnce) {
    for (int i = 0; i < 200; i++) {
        stranger();
        if (i % 20 == 0) host_frame();
    }
    frames(0.1);
    still_hosting("200 connections");
    // The 200 stay open while the guest joins.
    EXPECT_TRUE(guest_joins());
    frames(0.6);
    still_hosting("200 connections, later");
}

TEST_F(Host_Test, FloodBeforeHelloStaysSmall) {
    // Large messages before HELLO from a few connections: what the host holds
    // stays within the bound of a few HELLO-sized buffers.
    coop_board_msg(Msg_Kind::Plan_Edit, {1, 0, "x:0", false, std::string(1 << 20, 'e')});
    Bytes big = framed(coop_state.send);
    size_t most = 0;
    for (int round = 0; round < 10; round++) {
        int s = stranger();
        for (int i = 0; i < 5; i++) {
            poke(s, big);
            host_frame();
            size_t held = host_side.link.recv_bytes.capacity() + host_side.send.capacity();
            for (const Link_Peer& p : host_side.link.pending) held += p.bytes.capacity();
            most = std::max(most, held);
        }
    }
    frames(0.2);
    still_hosting("the flood");
    EXPECT_TRUE(host_side.edit_queue.empty());
    EXPECT_LE(most, LINK_PENDING_MAX * (LINK_HELLO_MAX + 4) * 2);
    EXPECT_TRUE(guest_joins());
    EXPECT_LE(log_text().size(), (size_t)COOP_LOG_MAX_BYTES);
}

}  // namespace
