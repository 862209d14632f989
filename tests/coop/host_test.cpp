// A hosting game on 127.0.0.1 against strangers: whatever a connection that
// has not greeted sends (or does not send), the host closes it and goes on
// waiting, and the real guest with the session code then joins within seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "coop/coop_session.h"
#include "coop/hello_folds.h"
#include "state/coop_state.h"
#include "coop_fixture.h"
#include "platform/net.h"
#include "state/flash.h"
#include "state/menu_status.h"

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
        // One configuration serves both sides here: the host's settings text,
        // reloaded by the guest (and again as it leaves), would undo this
        // test's keys, so the host holds it back.
        coop_state.rules_sent_once = true;
        coop_state.rules_timer = 0;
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
    // A connection from a source address of our choosing on the loopback net
    // (127.0.0.2, ...), so that a test can play several strangers.
    int stranger_from(const std::string& source) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        EXPECT_GE(s, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        to.sin_port = htons(port);
        EXPECT_EQ(bind(s, (sockaddr*)&from, sizeof from), 0) << source;
        int r = connect(s, (sockaddr*)&to, sizeof to);
        EXPECT_TRUE(r == 0 || errno == EINPROGRESS) << source;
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
    EXPECT_NE(log.find("a connection from 127.0.0.1 failed to greet: its first message is no HELLO"), std::string::npos);
    EXPECT_NE(log.find("a connection from 127.0.0.1 failed to greet: no HELLO in time"), std::string::npos);
    EXPECT_NE(log.find("a connection from 127.0.0.1 failed to greet: it closed the connection"), std::string::npos);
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
    // All but the newest two from the address were turned away; the guest
    // from the same address takes the older one's place.
    EXPECT_EQ(host_side.link.pending.size(), LINK_PENDING_PER_ADDRESS);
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

// What a stranger's socket holds now: the bytes the host sent, and whether
// the host has closed it.
struct Heard {
    Bytes bytes;
    bool closed = false;
};
Heard heard(int s) {
    Heard h;
    for (;;) {
        u8 buf[256];
        ssize_t n = recv(s, buf, sizeof buf, 0);
        if (n > 0) {
            h.bytes.insert(h.bytes.end(), buf, buf + n);
            continue;
        }
        h.closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return h;
    }
}
const Bytes BUSY = {2, 0, 0, 0, (u8)Msg_Kind::Bye, BYE_HOST_BUSY};

size_t pending_from(const Link& L, const std::string& from) {
    size_t n = 0;
    for (const Link_Peer& p : L.pending) n += p.from == from;
    return n;
}

TEST_F(Host_Test, FloodTurnsAwayTheOldestUngreetedWithACapPerAddress) {
    // Five addresses, two bare connections each: the two oldest are turned
    // away with the host's busy word and the other eight wait.
    std::vector<int> s;
    for (int i = 0; i < 10; i++) {
        s.push_back(stranger_from("127.0.0." + std::to_string(2 + i / 2)));
        host_frame();
    }
    ASSERT_EQ(host_side.link.pending.size(), LINK_PENDING_MAX);
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(i);
        Heard h = heard(s[(size_t)i]);
        EXPECT_EQ(h.closed, i < 2);
        EXPECT_EQ(h.bytes, i < 2 ? BUSY : Bytes{});
    }
    // A third from one address turns away that address's oldest, not the
    // oldest of all.
    stranger_from("127.0.0.6");
    host_frame();
    EXPECT_EQ(heard(s[8]).bytes, BUSY);
    EXPECT_FALSE(heard(s[2]).closed);
    EXPECT_EQ(pending_from(host_side.link, "127.0.0.6"), 2u);
    // One address at 150 connections a second holds no more than its two places.
    for (int i = 0; i < 150; i++) {
        stranger_from("127.0.0.9");
        if (i % 3 == 0) host_frame();
    }
    host_frame();
    EXPECT_EQ(pending_from(host_side.link, "127.0.0.9"), LINK_PENDING_PER_ADDRESS);
    EXPECT_EQ(host_side.link.pending.size(), LINK_PENDING_MAX);
    still_hosting("the flood");
    // The real guest still gets in, even with a flood from its own address
    // going on (three connections a frame): its HELLO leaves with its connect,
    // and a connection taken in the same frame as others is not pushed out by them.
    EXPECT_TRUE(guest_joins([&] {
        for (int i = 0; i < 3; i++) stranger_from("127.0.0.1");
    }));
    // The log holds a line per address, not per connection.
    std::string log = log_text();
    EXPECT_NE(log.find("a connection from 127.0.0.9 failed to greet: turned away"), std::string::npos) << log;
    // 148 turned away while the flood ran (the last two may also run out of time).
    size_t at = log.find("127.0.0.9: ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_GE(atoi(log.c_str() + at + 11), 147) << log;
    EXPECT_EQ(log.find("more failed greetings", at), log.find(' ', at + 11) + 1) << log;
    EXPECT_LT(log.size(), 16000u) << log;
}

TEST_F(Host_Test, GuestWithNoPlaceLeftIsToldTheHostIsBusy) {
    // Eight strangers from four addresses fill every place with a whole HELLO
    // (of a wrong code) before the host looks; the guest comes ninth.
    msg_begin(Msg_Kind::Hello);
    put_u32(COOP_PROTOCOL);
    put_u64(coop_build_hash());
    put_text("");
    put_text("WRONG1");
    Bytes wrong = framed(coop_state.send);
    for (int i = 0; i < 8; i++) poke(stranger_from("127.0.0." + std::to_string(2 + i / 2)), wrong);
    menu_status.clear();
    link_set_join_code(host_side.session_code);
    link_tcp_up("127.0.0.1:" + std::to_string(port));
    for (int i = 0; i < 3; i++) {
        coop_frame(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(coop_state.link.state, Link_State::Up);
    host_frame();
    for (int i = 0; i < 20 && coop_state.phase != Coop_Phase::Off; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        coop_frame(0.016f);
    }
    EXPECT_EQ(coop_state.phase, Coop_Phase::Off);
    EXPECT_NE(menu_status.find("coop.flash.host_busy"), std::string::npos) << menu_status;
    EXPECT_EQ(menu_status.find("coop.flash.lost"), std::string::npos) << menu_status;
    still_hosting("a full waiting room");
    // Once the strangers' HELLOs have been refused, the guest gets in.
    frames(0.2);
    EXPECT_TRUE(guest_joins());
}

TEST_F(Host_Test, FailedHellosFoldIntoALinePerAddressAndFlashOncePerMinute) {
    game_status.app_mode = App_Mode::Play;  // the host is told through the flash
    msg_begin(Msg_Kind::Hello);
    put_u32(COOP_PROTOCOL);
    put_u64(coop_build_hash());
    put_text("");
    put_text("WRONG1");
    Bytes wrong = framed(coop_state.send);
    int flashes = 0;
    for (int i = 0; i < 100; i++) {
        int s = stranger();
        poke(s, wrong);
        host_frame();
        host_frame();
        if (!flash_text().empty()) flashes++;
        hud_flash = Hud_Flash{};
        net_close(s);
        strangers.pop_back();
    }
    still_hosting("100 wrong codes");
    EXPECT_EQ(flashes, 1);
    std::string log = log_text();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("HELLO: read ok"), 1u) << log;
    EXPECT_EQ(count("a connection from 127.0.0.1 failed to greet: wrong session code"), 1u) << log;
    EXPECT_LT(log.size(), 4000u) << log;
    // The guest from the same address: its greeting's lines are written, and
    // the hosting's end writes the count.
    EXPECT_TRUE(guest_joins());
    log = log_text();
    EXPECT_NE(log.find("HELLO: read ok true"), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.1: 99 more failed greetings"), std::string::npos) << log;
}

TEST_F(Coop_Test, HelloFoldsWriteOnceAMinuteAndKeepATableOfAddresses) {
    hello_folds_reset();
    hello_failed("10.0.0.1", "wrong session code", 100);
    for (int i = 0; i < 9; i++) hello_failed("10.0.0.1", "no HELLO in time", 101 + i);
    EXPECT_TRUE(hello_address_failed("10.0.0.1"));
    EXPECT_FALSE(hello_address_failed("10.0.0.2"));
    hello_folds_write(160.5, false);  // the first count is 59.5 s old
    EXPECT_EQ(log_text().find("more failed greetings"), std::string::npos);
    hello_folds_write(161, false);
    EXPECT_NE(log_text().find("10.0.0.1: 9 more failed greetings in 60 s (10 in all; the last: no HELLO in time)"),
              std::string::npos)
        << log_text();
    // The host is told at most once a minute.
    EXPECT_TRUE(hello_flash_due(0));
    EXPECT_FALSE(hello_flash_due(59));
    EXPECT_TRUE(hello_flash_due(60));
    // Past the table's addresses, the rest share one count.
    hello_folds_reset();
    for (size_t i = 0; i < HELLO_FOLD_ADDRESSES + 6; i++) hello_failed("10.1.0." + std::to_string(i), "x", 0);
    std::string log = log_text();
    size_t firsts = 0;
    for (size_t at = log.find("failed to greet: x"); at != std::string::npos; at = log.find("failed to greet: x", at + 1))
        firsts++;
    EXPECT_EQ(firsts, HELLO_FOLD_ADDRESSES);
    EXPECT_TRUE(hello_address_failed("10.2.0.1"));
    hello_folds_write(1, true);
    EXPECT_NE(log_text().find("further addresses: 6 more failed greetings"), std::string::npos) << log_text();
    hello_folds_reset();
}

}  // namespace
