/*
 * Wraps the POSIX calls on a socket descriptor passed as an integer: waits through poll with a
 * time limit, single recv and send calls, shutdowns and close. A call interrupted by a signal is
 * retried, not reported.
 */
#include "platform/stream_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// The deadline is fixed once, so a wait resumed after EINTR gets only the time left; a negative
// remainder is clamped to 0 so poll checks once instead of waiting forever. Any returned event,
// POLLHUP and POLLERR included, counts as Ready.
SocketWait waitFor(std::intptr_t socket, short events, std::chrono::milliseconds limit) {
  pollfd one{static_cast<int>(socket), events, 0};
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    int n = ::poll(&one, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (n > 0) return SocketWait::Ready;
    if (n == 0) return SocketWait::TimedOut;
    if (errno != EINTR) return SocketWait::Failed;
  }
}

}  // namespace

SocketWait waitReadable(std::intptr_t socket, std::chrono::milliseconds limit) {
  return waitFor(socket, POLLIN, limit);
}

SocketWait waitWritable(std::intptr_t socket, std::chrono::milliseconds limit) {
  return waitFor(socket, POLLOUT, limit);
}

long receiveSome(std::intptr_t socket, char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::recv(static_cast<int>(socket), data, size, 0);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

long sendSome(std::intptr_t socket, const char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

void shutdownSending(std::intptr_t socket) {
  ::shutdown(static_cast<int>(socket), SHUT_WR);
}

void shutdownSocket(std::intptr_t socket) {
  ::shutdown(static_cast<int>(socket), SHUT_RDWR);
}

void closeSocket(std::intptr_t socket) {
  ::close(static_cast<int>(socket));
}

}  // namespace platform
