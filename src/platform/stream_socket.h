#ifndef TOLVANE_PLATFORM_STREAM_SOCKET_H_
#define TOLVANE_PLATFORM_STREAM_SOCKET_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The operations the control service does itself on a connection its HTTP
// library accepted. A socket is the system's handle as an integer.

enum class SocketWait { Ready, TimedOut, Failed };

// Waits until the socket has something to read (data or the end of the
// stream), or can take more to send, for at most `limit`.
SocketWait waitReadable(std::intptr_t socket, std::chrono::milliseconds limit);
SocketWait waitWritable(std::intptr_t socket, std::chrono::milliseconds limit);

// Reads what has arrived, up to `size` bytes: the count read, 0 at the end of
// the stream, -1 on an error.
long receiveSome(std::intptr_t socket, char* data, std::size_t size);

// Sends what the system takes at once of `data`: the count sent, -1 on an
// error (a peer that is gone included; no signal is raised).
long sendSome(std::intptr_t socket, const char* data, std::size_t size);

// Ends sending: the peer reads the end of the stream after what was sent.
void shutdownSending(std::intptr_t socket);

// Ends both directions without closing the socket: whatever waits on it
// wakes up.
void shutdownSocket(std::intptr_t socket);

void closeSocket(std::intptr_t socket);

// The address and port at the far or near end; empty and -1 when unknown.
void peerAddress(std::intptr_t socket, std::string& ip, int& port);
void localAddress(std::intptr_t socket, std::string& ip, int& port);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_STREAM_SOCKET_H_
