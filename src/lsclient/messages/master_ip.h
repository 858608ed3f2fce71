#ifndef TOLVANE_LSCLIENT_MESSAGES_MASTER_IP_H_
#define TOLVANE_LSCLIENT_MESSAGES_MASTER_IP_H_

#include <string>

// The "data" of "/endpoint/device/findMasterIp", answered by the local
// server on this machine.
struct LSTcpMasterIpResponseDTO {
  bool checking = false;
  std::string ipAddress;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("checking", checking);
    f("ipAddress", ipAddress);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_MASTER_IP_H_
