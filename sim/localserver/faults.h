#ifndef TOLVANE_SIM_LOCALSERVER_FAULTS_H_
#define TOLVANE_SIM_LOCALSERVER_FAULTS_H_

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Misbehaviour that a test switches on for one action, so the client's
// failure paths can be driven against a real server.
struct Fault {
  // Names as they appear in a fault record's "mode".
  //   "refuse"       success false with errorCode and errorMsg
  //   "invalidJson"  an answer frame whose payload is not JSON
  //   "deepJson"     an answer nested 100000 levels deep
  //   "nullMembers"  the normal answer with the listed members set to null
  //   "splitWrites"  the normal answer written in three pieces, pauseMs apart
  //   "close"        close the connection without answering
  //   "silent"       never answer (the connection stays open)
  //   "actClose"     carry the action out, then close without answering
  //   "actSilent"    carry the action out, then never answer
  //   "late"         the normal answer after delayMs
  //   "oversize"     a header whose length field announces 4 GiB
  //   "shortLength"  a header whose length field is below 4
  std::string mode;
  std::string errorCode = "SIM_REFUSED";
  std::string errorMsg = "模拟拒绝";
  std::vector<std::string> nullMembers = {"data"};
  int delayMs = 0;
  int pauseMs = 20;
  // How many answers it applies to; 0 = until cleared.
  int times = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("mode", mode);
    f("errorCode", errorCode);
    f("errorMsg", errorMsg);
    f("nullMembers", nullMembers);
    f("delayMs", delayMs);
    f("pauseMs", pauseMs);
    f("times", times);
  }
};

bool isKnownFaultMode(const std::string& mode);

// The faults in force, by action. Thread-safe.
class FaultTable {
 public:
  // Switches a fault on for an action; an empty mode or "none" clears it.
  void set(const std::string& action, const Fault& fault);
  void clear();
  // The fault for this answer, counting it against `times`.
  std::optional<Fault> take(const std::string& action);

 private:
  std::mutex mutex_;
  std::map<std::string, Fault> faults_;
};

#endif  // TOLVANE_SIM_LOCALSERVER_FAULTS_H_
