#ifndef TOLVANE_SIM_LOCALSERVER_LEDGER_H_
#define TOLVANE_SIM_LOCALSERVER_LEDGER_H_

#include <map>
#include <mutex>
#include <string>
#include <vector>

// Every batch of dishes the stand-in placed on an order, in the order placed,
// with what became of the answer that told the caller: so that a long run can
// hold the orders the shop has against the ones its caller believes placed.
struct Placement {
  std::string action;  // the action that placed it
  std::string orderId;
  std::string tableId;
  std::vector<std::string> notes;  // the order's notes when it was placed
  int items = 0;
  // The fault in force for the answer ("actClose", "late", ...); empty when
  // the answer went out as usual.
  std::string fault;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("action", action);
    f("fault", fault);
    f("items", items);
    f("notes", notes);
    f("orderId", orderId);
    f("tableId", tableId);
  }
};

// The answer of "/sim/ledger": the batches placed so far, the time spent
// answering in milliseconds and the answers each fault mode applied to,
// since the server started.
struct LedgerReport {
  std::vector<Placement> placements;
  double busyMs = 0;
  std::map<std::string, int> faultsTaken;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("busyMs", busyMs);
    f("faultsTaken", faultsTaken);
    f("placements", placements);
  }
};

// Thread-safe.
class Ledger {
 public:
  void placed(Placement placement) {
    std::lock_guard lock(mutex_);
    placements_.push_back(std::move(placement));
  }
  std::vector<Placement> placements() const {
    std::lock_guard lock(mutex_);
    return placements_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Placement> placements_;
};

#endif  // TOLVANE_SIM_LOCALSERVER_LEDGER_H_
