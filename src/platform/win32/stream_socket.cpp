/*
 * Wraps Winsock behind the platform socket functions, which carry sockets as std::intptr_t and
 * cast them back to SOCKET on every call. Waiting polls a single descriptor with WSAPoll. Reads
 * and writes pass at most INT_MAX bytes per call and turn SOCKET_ERROR into -1.
 */
#include "platform/stream_socket.h"

#include <winsock2.h>

#include <algorithm>
#include <climits>

namespace platform {
namespace {

SOCKET handle(std::intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

// Winsock takes int lengths, so a larger request is cut to INT_MAX bytes; the caller sees a short
// count and must call again for the rest.
int chunk(std::size_t size) {
  return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

SocketWait waitFor(std::intptr_t socket, SHORT events, std::chrono::milliseconds limit) {
  WSAPOLLFD one{handle(socket), events, 0};
  // A negative limit is raised to zero, which polls once and returns at once; a positive WSAPoll
  // result means the one descriptor is ready.
  int n = ::WSAPoll(&one, 1, static_cast<INT>(std::max<long long>(0, limit.count())));
  if (n > 0) return SocketWait::Ready;
  return n == 0 ? SocketWait::TimedOut : SocketWait::Failed;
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

}  // namespace platform
