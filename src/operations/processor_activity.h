#ifndef TOLVANE_OPERATIONS_PROCESSOR_ACTIVITY_H_
#define TOLVANE_OPERATIONS_PROCESSOR_ACTIVITY_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "basedata/export/base_data_message.h"

// What the request processor last did, kept for the technician's console:
// each station's last request, the handhelds signed in, the local server's
// endpoint, the last export. Recorded as the work ends and read at any time
// without the processor's lock, so that a request waiting for the local
// server holds up no reader. Texts are UTF-8; nothing secret is kept (a
// sign-in is its machine number and user name, never its token).

struct StationRequestRecord {
  int station = 0;
  std::string type;           // "登录(DL)", or "未知(<code>)"
  std::string machineNumber;  // as the header carries it
  std::string time;           // local, "YYYY/MM/DD hh:mm:ss"
  std::int64_t durationMs = 0;
  bool answered = false;  // KJ, or the answer file was written
  std::string answer;     // the answer's first line

  template <class Fields>
  void jsonFields(Fields& f) {
    f("answer", answer);
    f("answered", answered);
    f("durationMs", durationMs);
    f("machineNumber", machineNumber);
    f("station", station);
    f("time", time);
    f("type", type);
  }
};

struct SignedInMachine {
  std::string machineNumber;
  std::string userName;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("machineNumber", machineNumber);
    f("userName", userName);
  }
};

struct ExportRecord {
  std::string time;        // local, when it ended
  std::string source;      // "控制服务" (the front end's update) or "按钮" (command 1010)
  bool completed = false;  // the catalogue was fetched and published
  std::string errorMsg;
  BaseDataMessages messages;  // the check messages, rejection lists included

  template <class Fields>
  void jsonFields(Fields& f) {
    f("completed", completed);
    f("errorMsg", errorMsg);
    f("messages", messages);
    f("source", source);
    f("time", time);
  }
};

struct ActivitySnapshot {
  std::vector<StationRequestRecord> stations;  // by station number, those with a request
  std::vector<SignedInMachine> signIns;        // by machine number
  std::string deviceId;                        // as the local-server client last used it
  std::string masterAddress;  // empty before the first request or after a failed connect
  std::optional<ExportRecord> lastExport;
};

class ProcessorActivity {
 public:
  void recordRequest(StationRequestRecord record);
  void recordSignIns(std::vector<SignedInMachine> signIns);
  void recordEndpoint(std::string deviceId, std::string masterAddress);
  void recordExport(ExportRecord record);

  ActivitySnapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  std::map<int, StationRequestRecord> stations_;
  std::vector<SignedInMachine> sign_ins_;
  std::string device_id_;
  std::string master_address_;
  std::optional<ExportRecord> last_export_;
};

// The local time now as "YYYY/MM/DD hh:mm:ss".
std::string localTimeNow();

#endif  // TOLVANE_OPERATIONS_PROCESSOR_ACTIVITY_H_
