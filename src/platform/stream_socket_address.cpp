// The addresses of a connection: the same calls on both systems, declared in
// different headers with different types.
#include "platform/stream_socket.h"

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on
using SocketHandle = SOCKET;
using AddressLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
using SocketHandle = int;
using AddressLength = socklen_t;
#endif

namespace platform {
namespace {

// Name is getpeername or getsockname. The outputs are cleared first, so any failure, or a family
// other than IPv4 and IPv6, leaves them empty and -1. sockaddr_storage holds either family and
// INET6_ADDRSTRLEN fits either text form.
template <class Name>
void addressOf(Name name, std::intptr_t socket, std::string& ip, int& port) {
  ip.clear();
  port = -1;
  sockaddr_storage address{};
  AddressLength length = sizeof address;
  if (name(static_cast<SocketHandle>(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    if (!::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return;
    // ntohs takes the port out of network byte order; it is set only after the address text
    // converted, and ip is assigned last.
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (!::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return;
    port = ntohs(v6.sin6_port);
  } else {
    return;
  }
  ip = text;
}

}  // namespace

void peerAddress(std::intptr_t socket, std::string& ip, int& port) {
  addressOf(::getpeername, socket, ip, port);
}

void localAddress(std::intptr_t socket, std::string& ip, int& port) {
  addressOf(::getsockname, socket, ip, port);
}

}  // namespace platform
