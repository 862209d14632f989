// Two link records pointing at each other, both up: what one sends the other
// receives, for tests of the message flow without a socket.
#pragma once
#include "coop/link.h"

inline void link_loopback_pair(Link* a, Link* b) {
    link_close_on(a);
    link_close_on(b);
    a->kind = b->kind = Link_Kind::Loopback;
    a->state = b->state = Link_State::Up;
    a->peer_link = b;
    b->peer_link = a;
}
