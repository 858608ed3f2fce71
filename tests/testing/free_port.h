#ifndef TOLVANE_TESTS_TESTING_FREE_PORT_H_
#define TOLVANE_TESTS_TESTING_FREE_PORT_H_

#include <asio.hpp>

// A loopback port that was free a moment ago, for a program the test starts
// to listen on; another program may take it first, which is rare enough for
// tests.
inline int freeLoopbackPort() {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

#endif  // TOLVANE_TESTS_TESTING_FREE_PORT_H_
