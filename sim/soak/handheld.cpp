/*
 * Builds each request a handheld sends. next() first asks HandheldMemory whether a repeat of the
 * last order is due or a sign-in is needed, and otherwise picks one action from a weighted mix.
 * The action's words go through the station layouts to become the request header and bytes.
 * answered() hands each answer back to the memory, and that shapes the next choice. Failures of
 * the layout come back as a request with empty bytes and the error held in code.
 */
#include "handheld.h"

#include <functional>

#include "request_writer.h"

namespace soak {
namespace {

// Fields are joined with commas in the fixed order dish, quantity, method, set menu, call. Empty
// fields still leave their comma, so a line with empty method and set menu gives "d,2,,,c".
std::string dishWord(const DishLine& line) {
  return line.dish + "," + line.quantity + "," + line.method + "," + line.setMenu + "," + line.call;
}

}  // namespace

Handheld::Handheld(std::string machine, Waiter waiter, std::vector<int> signInOffsets)
    : machine_(std::move(machine)),
      waiter_(std::move(waiter)),
      layouts_(std::move(signInOffsets), 1) {}

PlannedRequest Handheld::build(const std::vector<std::string>& words) {
  station::HandheldRequest request;
  std::string error;
  PlannedRequest planned;
  // On failure bytes stays empty, and runBaseStation treats empty bytes as a fault of the soak and
  // reports code.
  if (!layouts_.build(words, request, error)) {
    planned.code = error;  // a fault of the soak itself; the caller reports it
    return planned;
  }
  planned.header = request.header;
  // The code is the header up to its first space. A header with no space yields the whole header,
  // because find returns npos.
  planned.code = request.header.substr(0, request.header.find(' '));
  planned.bytes = station::ansiRequestBytes(request.header, request.lines);
  return planned;
}

// A request whose data lines the proxy does not read: a switch-on, a short
// message, a code it does not know.
PlannedRequest Handheld::bare(const std::string& code) {
  PlannedRequest planned;
  planned.code = code;
  planned.header = headerOf(code, machine_);
  // No data lines are passed, so the request is the header alone.
  planned.bytes = station::ansiRequestBytes(planned.header, {});
  return planned;
}

PlannedRequest Handheld::signIn(Random& random) {
  // About one sign-in in twenty uses the wrong password "0000".
  const std::string password = chance(random, 0.05) ? "0000" : waiter_.password;
  return build({"login", machine_, waiter_.employee, password});
}

PlannedRequest Handheld::order(Random& random, FlowNumbers& flows) {
  // Each first send of an order uses up a new flow number. A repeat takes its flow from the
  // remembered order instead of calling take again.
  const std::string flow = flows.take();
  const OrderPlan plan = planOrder(random, memory_.anyTable(random), flow);
  std::vector<std::string> words = {"dc", machine_, plan.table, plan.remarks, "flowNumber=" + flow};
  for (const DishLine& line : plan.dishes) words.push_back(dishWord(line));
  PlannedRequest planned = build(words);
  planned.flow = flow;
  // The memory keeps the complete planned request, flow included, so a repeat sends identical
  // bytes.
  memory_.sent(planned);
  return planned;
}

PlannedRequest Handheld::next(Random& random, FlowNumbers& flows) {
  // A due repeat goes out before the sign-in check, even if the answer that made it due also
  // signed the waiter out.
  if (memory_.repeatDue()) return memory_.repeat();
  if (!memory_.signedIn()) return signIn(random);

  const std::string& table = memory_.anyTable(random);
  const std::string& other = anyOf(random, tableCodes());
  const std::string& dish = anyOf(random, dishCodes());
  // Tagging the request with its table lets the memory match an open, switch or merge answer to
  // the table concerned.
  auto at = [&](std::vector<std::string> words) {
    PlannedRequest planned = build(words);
    planned.table = table;
    return planned;
  };
  // A table is opened where one is free, not where the waiter already serves.
  auto open = [&] {
    PlannedRequest planned = build({"kt", machine_, other, anyNumber(random, 1, 8)});
    planned.table = other;
    return planned;
  };
  // For a switch or merge, table holds the source and target the destination. The memory keeps the
  // target after a successful switch.
  auto move = [&](const char* command) {
    PlannedRequest planned = at({command, machine_, table, other});
    planned.target = other;
    return planned;
  };
  // The shift's mix, by weight.
  const std::vector<std::pair<double, std::function<PlannedRequest()>>> mix = {
      {30, [&] { return order(random, flows); }},
      {8, open},
      {3, [&] { return move("ht"); }},
      {3, [&] { return move("bt"); }},
      {6,
       [&] {
         return at({"tc", machine_, table, dish, anyNumber(random, 1, 2),
                    "returnReason=" + anyOf(random, returnReasonCodes())});
       }},
      {3,
       [&] {
         return at({"gt", machine_, table, dish});
       }},
      {3,
       [&] {
         return at({"cpcc", machine_, table, dish});
       }},
      {8,
       [&] {
         return at({"zdcx", machine_, table});
       }},
      {2,
       [&] {
         return at({chance(random, 0.5) ? "dxfd" : "dyxf", machine_, table});
       }},
      {3,
       [&] {
         return at({anyOf(random, {"qqjz", "dydc", "djzd"}), machine_, table});
       }},
      {3,
       [&] {
         return at({"lsc", machine_, table, "加菜", "份", anyNumber(random, 5, 60),
                    anyNumber(random, 1, 3), chance(random, 0.2) ? "1" : "0"});
       }},
      {2,
       [&] {
         // Requests that are not about a table leave the table field empty.
         return build({"kxhz", machine_});
       }},
      {2,
       [&] {
         return build({"lbkx", machine_});
       }},
      {3,
       [&] {
         return at({"thkx", machine_, table});
       }},
      {1,
       [&] {
         return build({"ydhz", machine_});
       }},
      {2,
       [&] {
         return at({"thyd", machine_, table});
       }},
      {2,
       [&] {
         return build({"gqlb", machine_});
       }},
      {1,
       [&] {
         return at({"zlqr", machine_, table, dish, "0000000001", "1.5"});
       }},
      {1,
       [&] {
         return at({"zzcc", machine_, table});
       }},
      {1,
       [&] {
         return at({"clcc", machine_, table, "01"});
       }},
      {0.5,
       [&] {
         return at({"yddd", machine_, "1", table});
       }},
      {0.5,
       [&] {
         return build({anyOf(random, {"ct", "xgtt", "xgmm"}), machine_});
       }},
      {0.5, [&] { return bare("DX"); }},
      {0.3, [&] { return bare("ABCD"); }},
      {1, [&] { return bare("KJ"); }},
      {0.7,
       [&] {
         return build({"logout", machine_, waiter_.employee});
       }},
      {0.5, [&] { return signIn(random); }},
  };
  // Only the chosen entry's lambda is run, so only its random draws are taken.
  return byWeight(random, mix);
}

void Handheld::answered(const PlannedRequest& request, const std::vector<std::string>& lines,
                        Random& random) {
  // The handheld itself keeps no state beyond the memory.
  memory_.answered(request, lines, random);
}

}  // namespace soak
