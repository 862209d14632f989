#include "coop/link.h"

#include <cstdio>

Link_Request link_request;

void link_tcp_host(i64 port) {
    link_request.host_requested = true;
    link_request.host_port = port;
    printf("co-op: hosting a direct link on port %lld is not available in this build yet\n", (long long)port);
}

void link_tcp_up(std::string_view address) {
    link_request.join_requested = true;
    link_request.join_address = std::string(address);
    printf("co-op: joining %.*s over a direct link is not available in this build yet\n", (int)address.size(),
           address.data());
}
