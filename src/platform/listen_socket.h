#ifndef TOLVANE_PLATFORM_LISTEN_SOCKET_H_
#define TOLVANE_PLATFORM_LISTEN_SOCKET_H_

#include <cstdint>

namespace platform {

// Options for a listening socket of this proxy: its address can be reused
// right after a restart, but a port that another listener holds stays
// refused (no port sharing), so a second instance cannot bind beside the
// first and silently take half of its requests.
void configureListeningSocket(std::intptr_t socket);

// Lets the system queue up to `connections` connections that the listener
// has not accepted yet, so that a burst of them is not dropped while it
// accepts. A listener that is already listening keeps its queue on Windows.
void lengthenListenQueue(std::intptr_t socket, int connections);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_LISTEN_SOCKET_H_
