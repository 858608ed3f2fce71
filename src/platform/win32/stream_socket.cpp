#include "platform/stream_socket.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
// clang-format on

#include <algorithm>
#include <climits>

namespace platform {
namespace {

SOCKET handle(std::intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

int chunk(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

SocketWait waitFor(std::intptr_t socket, SHORT events, std::chrono::milliseconds limit) {
  WSAPOLLFD one{handle(socket), events, 0};
  int n = ::WSAPoll(&one, 1, static_cast<INT>(std::max<long long>(0, limit.count())));
  if (n > 0) return SocketWait::Ready;
  return n == 0 ? SocketWait::TimedOut : SocketWait::Failed;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    if (::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) {
      ip = text;
      port = ntohs(v4.sin_port);
    }
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) {
      ip = text;
      port = ntohs(v6.sin6_port);
    }
  }
}

}  // namespace

SocketWait waitReadable(std::intptr_t socket, std::chrono::milliseconds limit) {
  return waitFor(socket, POLLRDNORM, limit);
}

SocketWait waitWritable(std::intptr_t socket, std::chrono::milliseconds limit) {
  return waitFor(socket, POLLWRNORM, limit);
}

long receiveSome(std::intptr_t socket, char* data, std::size_t size) {
  int n = ::recv(handle(socket), data, chunk(size), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

long sendSome(std::intptr_t socket, const char* data, std::size_t size) {
  int n = ::send(handle(socket), data, chunk(size), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

void shutdownSending(std::intptr_t socket) {
  ::shutdown(handle(socket), SD_SEND);
}

void shutdownSocket(std::intptr_t socket) {
  ::shutdown(handle(socket), SD_BOTH);
}

void closeSocket(std::intptr_t socket) {
  ::closesocket(handle(socket));
}

void peerAddress(std::intptr_t socket, std::string& ip, int& port) {
  ip.clear();
  port = -1;
  sockaddr_storage address{};
  int length = sizeof address;
  if (::getpeername(handle(socket), reinterpret_cast<sockaddr*>(&address), &length) == 0)
    addressOf(address, ip, port);
}

void localAddress(std::intptr_t socket, std::string& ip, int& port) {
  ip.clear();
  port = -1;
  sockaddr_storage address{};
  int length = sizeof address;
  if (::getsockname(handle(socket), reinterpret_cast<sockaddr*>(&address), &length) == 0)
    addressOf(address, ip, port);
}

}  // namespace platform
