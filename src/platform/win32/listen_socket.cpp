#include "platform/listen_socket.h"

#include <winsock2.h>

namespace platform {

// SO_REUSEADDR here would let another program bind the same port beside this
// one; the exclusive option is the one that refuses it. A restart can bind at
// once anyway: the system does not hold a closed listener's port.
void configureListeningSocket(std::intptr_t socket) {
  BOOL yes = TRUE;
  ::setsockopt(static_cast<SOCKET>(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof yes);
}

void lengthenListenQueue(std::intptr_t socket, int connections) {
  ::listen(static_cast<SOCKET>(socket), connections);
}

}  // namespace platform
