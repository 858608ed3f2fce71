/*
 * Sets SO_REUSEADDR on a listener and passes a new backlog to listen.
 */
#include "platform/listen_socket.h"

#include <sys/socket.h>

namespace platform {

void configureListeningSocket(std::intptr_t socket) {
  int yes = 1;
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void lengthenListenQueue(std::intptr_t socket, int connections) {
  ::listen(static_cast<int>(socket), connections);
}

}  // namespace platform
