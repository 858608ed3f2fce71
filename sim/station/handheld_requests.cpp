/*
 * Turns typed handheld commands into requests. Each request has a header of a four-character code
 * plus a three-digit machine number, and data lines whose values sit at fixed byte columns after
 * conversion from UTF-8. login and logout, dc, and the table-driven types in layouts() each take
 * their own path through build. The table path fills factory and flow fields first, then
 * positional values in typing order, then name=value words. Every flow field draws the next number
 * from next_flow_, and each successful scrambled sign-in moves next_digit_ one step round 0 to 9.
 */
#include "handheld_requests.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/text.h"
#include "sign_in_scrambler.h"

namespace station {
namespace {

using F = HandheldField;

// A request type whose data line 1 is all there is to it; no fields: each
// value typed is one data line as it stands.
struct Layout {
  const char* command;
  // Always four characters, padded with blanks. The header adds a space and the machine field, so
  // "KT  " becomes "KT   001".
  const char* code;
  std::vector<HandheldField> fields;
  const char* purpose;
  // The typed fields in the order a person types them, where that is not
  // the order of the columns; a typed field left out is given by name only.
  std::vector<const char*> typingOrder = {};
};

// "F000" plus a three-digit machine is seven bytes, exactly the width given to the factory field
// in these shared layouts.
const std::vector<HandheldField> kBillFields = {{"tableOrBillNumber", 0, 4},
                                                {"factoryNumber", 8, 7, F::kFactory}};
const std::vector<HandheldField> kTableFields = {{"tableNumber", 0, 4},
                                                 {"factoryNumber", 5, 7, F::kFactory}};
const std::vector<HandheldField> kFactoryOnly = {{"factoryNumber", 0, 7, F::kFactory}};
const std::vector<HandheldField> kDishFields = {
    {"tableOrBillNumber", 0, 4}, {"dishNumber", 8, 5}, {"factoryNumber", 14, 7, F::kFactory}};

// Built once on first use; the pointers findLayout returns into it stay valid for the program's
// life.
const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = {
      {"kt",
       "KT  ",
       {{"tableNumber", 0, 4},
        {"guestCount", 5, 2},
        {"serverId", 8, 5},
        {"factoryNumber", 14, 7, F::kFactory},
        {"flowNumber", 22, 8, F::kFlow}},
       "open a table"},
      {"ht",
       "HT  ",
       {{"originalTableAndBill", 0, 4},
        {"newTableAndBill", 8, 4},
        {"factoryNumber", 16, 7, F::kFactory},
        {"flowNumber", 24, 8, F::kFlow}},
       "switch to another table"},
      {"bt",
       "BT  ",
       {{"originalTableAndBill", 0, 4},
        {"mergedTableAndBill", 8, 4},
        {"factoryNumber", 16, 7, F::kFactory},
        {"flowNumber", 24, 8, F::kFlow}},
       "merge a table into another"},
      {"yddd",
       "YDDD",
       {{"arrivalMethod", 0, 1},
        {"tableNumber", 2, 7},
        {"factoryNumber", 10, 7, F::kFactory},
        {"flowNumber", 18, 8, F::kFlow}},
       "booking arrived"},
      {"lsc",
       "LSC ",
       {{"tableOrBillNumber", 0, 4},
        {"dishNumber", 8, 5},
        {"dishUnit", 14, 4},
        {"dishName", 19, 14},
        {"quantity", 34, 4},
        {"dishPrice", 39, 4},
        {"callFlag", 44, 1},
        {"preparationMethod", 46, 12},
        {"factoryNumber", 59, 7, F::kFactory},
        {"flowNumber", 67, 8, F::kFlow}},
       "temporary dish",
       // What is on the waiter's mind, in that order; a temporary dish has
       // no catalogue code.
       {"tableOrBillNumber", "dishName", "dishUnit", "dishPrice", "quantity", "callFlag",
        "preparationMethod"}},
      {"tc",
       "TC  ",
       {{"tableOrBillNumber", 0, 4},
        {"dishNumber", 8, 10},
        {"quantity", 19, 8},
        {"portions", 28, 4},
        {"returnReason", 33, 10},
        {"factoryNumber", 44, 7, F::kFactory},
        {"flowNumber", 52, 8, F::kFlow}},
       "return a dish"},
      {"zlqr",
       "ZLQR",
       {{"tableOrBillNumber", 0, 4},
        {"dishNumber", 8, 5},
        {"dishFlowNumber", 14, 10},
        {"weight", 25, 8},
        {"factoryNumber", 34, 7, F::kFactory},
        {"flowNumber", 42, 8, F::kFlow}},
       "confirm a weight"},
      {"gt", "GT  ", kDishFields, "tally-mark a dish"},
      {"cpcc", "CPCC", kDishFields, "urge one dish"},
      {"clcc",
       "CLCC",
       {{"tableOrBillNumber", 0, 4},
        {"dishCategoryNumber", 8, 10},
        {"factoryNumber", 19, 7, F::kFactory}},
       "urge a dish category"},
      {"zzcc", "ZZCC", kBillFields, "urge the whole table"},
      {"zdcx", "ZDCX", kBillFields, "bill query"},
      {"dxfd", "DXFD", kBillFields, "print the consumption receipt"},
      {"dyxf", "DYXF", kBillFields, "print the consumption receipt"},
      {"qqjz", "QQJZ", kBillFields, "request checkout"},
      {"dydc", "DYDC", kBillFields, "request checkout"},
      {"djzd", "DJZD", kBillFields, "print the checkout bill"},
      {"thkx", "THKX", kTableFields, "is this table free"},
      {"thyd", "THYD", kTableFields, "bookings of this table"},
      {"kxhz", "KXHZ", kFactoryOnly, "free tables summary"},
      {"gqlb", "GQLB", kFactoryOnly, "sold-out list"},
      {"xgmm", "XGMM", {}, "change password"},
      {"ct", "CT  ", {}, "cancel a table"},
      {"xgtt", "XGTT", {}, "change the table header"},
      {"lbkx", "LBKX", {}, "free tables by category"},
      {"ydhz", "YDHZ", {}, "booking summary"},
      {"dx", "DX  ", {}, "short message"},
  };
  return all;
}

// The order line's factory field is ten bytes wide, so the seven-byte factory number is followed
// by three blanks.
const std::vector<HandheldField> kOrderFields = {{"tableNumber", 0, 4},
                                                 {"factoryNumber", 8, 10, F::kFactory},
                                                 {"remarks", 19, 12},
                                                 {"flowNumber", 37, 8, F::kFlow}};
// A dish word gives these in order, separated by commas; the dish line's
// table and flow number are the order's.
const std::vector<HandheldField> kOrderDishFields = {
    {"tableNumber", 0, 7},         {"dishNumber", 8, 5}, {"quantity", 14, 4},
    {"preparationMethod", 19, 12}, {"setMenuId", 32, 2}, {"callFlag", 35, 1},
    {"flowNumber", 37, 8},         {"portions", 46, 4},  {"guestCount", 51, 2}};
// tableNumber and flowNumber are absent because each dish line copies them from the order line.
// "00101,2,微辣" fills dishNumber, quantity and preparationMethod and leaves the rest blank.
const char* const kDishParts[] = {"dishNumber", "quantity", "preparationMethod", "setMenuId",
                                  "callFlag",   "portions", "guestCount"};

// Returns nullptr for any command not in the table, including login, logout and dc.
const Layout* findLayout(const std::string& command) {
  for (const Layout& layout : layouts()) {
    if (command == layout.command) return &layout;
  }
  return nullptr;
}

// The values typed after the machine number: name=value words for fields of
// `fields`, every other word in the order typed.
struct Typed {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named;
};

// Only a known field name makes a word named; "colour=red" with an unknown name counts as a
// positional value.
bool isFieldName(const std::vector<HandheldField>& fields, const std::string& name) {
  for (const HandheldField& field : fields) {
    if (name == field.name) return true;
  }
  return false;
}

// Named words must use the exact field names, such as guestCount=4 or flowNumber=00000042.
Typed splitTyped(const std::vector<std::string>& words, std::size_t from,
                 const std::vector<HandheldField>& fields) {
  Typed typed;
  for (std::size_t i = from; i < words.size(); ++i) {
    const std::size_t equals = words[i].find('=');
    if (equals != std::string::npos && isFieldName(fields, words[i].substr(0, equals))) {
      typed.named.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
    } else {
      typed.positional.push_back(words[i]);
    }
  }
  return typed;
}

// The line with each value (UTF-8) in its field's columns, blanks between and
// after, in code page 936. False when a value is wider than its field.
bool layOut(const std::vector<HandheldField>& fields, const std::vector<std::string>& values,
            std::string& line, std::string& error) {
  line.clear();
  // values must hold at least one entry per field. With kBillFields and values "12" and "F000001":
  // "12" is padded to "12  ", blanks fill up to column 8, then "F000001" ends the line at byte 15.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string bytes = utf8ToAnsi(values[i]);
    // Width counts converted bytes, so a character that takes two bytes in code page 936 uses two
    // columns.
    if (bytes.size() > fields[i].width) {
      error = "error: " + std::string(fields[i].name) + " '" + values[i] + "' is wider than " +
              std::to_string(fields[i].width) + " bytes";
      return false;
    }
    // Pads only when the line is short of the start; a field that begins inside the previous one
    // is appended without moving back.
    if (line.size() < fields[i].start) line.append(fields[i].start - line.size(), ' ');
    line += bytes;
    line.append(fields[i].width - bytes.size(), ' ');
  }
  return true;
}

std::size_t indexOf(const std::vector<HandheldField>& fields, const std::string& name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (name == fields[i].name) return i;
  }
  // fields.size() stands for "not found"; callers pass names the fields contain.
  return fields.size();
}

// The fields filled from the values typed without a name, in typing order.
std::vector<std::size_t> typedFields(const Layout& layout) {
  std::vector<std::size_t> typed;
  for (const char* name : layout.typingOrder) typed.push_back(indexOf(layout.fields, name));
  // Without a typingOrder, every kTyped field is taken in column order; for kt that is
  // tableNumber, guestCount, serverId.
  for (std::size_t i = 0; layout.typingOrder.empty() && i < layout.fields.size(); ++i) {
    if (layout.fields[i].source == F::kTyped) typed.push_back(i);
  }
  return typed;
}

std::string zeroPadded(long long value, int digits) {
  char text[32];
  // The * width takes `digits`, so (7, 8) gives "00000007"; a value needing more digits is not
  // cut.
  std::snprintf(text, sizeof text, "%0*lld", digits, value);
  return text;
}

}  // namespace

std::string machineField(const std::string& machine) {
  // "1234" keeps "123", and "" becomes "000".
  if (machine.size() >= 3) return machine.substr(0, 3);
  return std::string(3 - machine.size(), '0') + machine;
}

bool HandheldRequests::knows(const std::string& command) const {
  // These three have their own paths in build and are not in layouts().
  return command == "login" || command == "logout" || command == "dc" ||
         findLayout(command) != nullptr;
}

std::string HandheldRequests::nextFlow() {
  // Each call uses up one number and wraps after 99999999 to 00000000.
  return zeroPadded(next_flow_++ % 100000000, 8);
}

bool HandheldRequests::build(const std::vector<std::string>& words, HandheldRequest& request,
                             std::string& error) {
  // at(0) throws for an empty word list; run never passes one.
  const std::string& command = words.at(0);
  if (words.size() < 2) {
    error = "error: " + command + " needs the machine number (help lists the commands)";
    return false;
  }
  const std::string machine = machineField(words[1]);
  const std::string factory = "F000" + machine;
  // The default device id is the machine number as ten digits: "007" gives "0000000007", and a
  // non-numeric machine gives all zeros.
  const std::string device = zeroPadded(std::atoll(machine.c_str()), 10);
  // Reset before any check, so a false return can leave a partly built request behind.
  request = HandheldRequest{};

  if (command == "login" || command == "logout") {
    request.header = "DL   " + machine;
    const bool in = command == "login";
    // login takes four or five words and logout three or four; the optional last word replaces the
    // default device id.
    if (words.size() < (in ? 4u : 3u) || words.size() > (in ? 5u : 4u)) {
      error = in ? "error: login <machine> <employee> <password> [device]"
                 : "error: logout <machine> <employee> [device]";
      return false;
    }
    const std::string& employee = words[2];
    const std::string password = in ? words[3] : "";
    const std::string& id = words.size() == (in ? 5u : 4u) ? words.back() : device;
    // A handheld scrambles what fits the scrambled form, a password of six
    // bytes at most; a longer one goes as it is typed.
    if (in && password.size() <= 6) {
      auto scrambled = scrambleSignInLine(id, employee, password, next_digit_, offsets_);
      if (scrambled) {
        // The digit advances only after a sign-in line was produced, cycling 0 to 9.
        next_digit_ = (next_digit_ + 1) % 10;
        request.lines.push_back(*scrambled);
        return true;
      }
    }
    // Used for a password longer than six bytes or a failed scramble. The columns are plain, and
    // layOut refuses a password over eight bytes.
    std::vector<HandheldField> fields = {{"deviceId", 0, 10}, {"employeeId", 11, 4}};
    std::vector<std::string> values = {id, employee};
    if (in) {
      fields.push_back({"password", 16, 8});
      values.push_back(password);
    }
    std::string line;
    if (!layOut(fields, values, line, error)) return false;
    request.lines.push_back(line);
    return true;
  }

  if (command == "dc") {
    request.header = "DC   " + machine;
    Typed typed = splitTyped(words, 2, kOrderFields);
    if (typed.positional.size() < 2) {
      error =
          "error: dc <machine> <table> <remarks> [dish[,quantity[,method[,setMenu[,call[,"
          "portions[,guests]]]]]]] ...";
      return false;
    }
    // Positions match kOrderFields: table, factory, remarks, flow. nextFlow runs even when
    // flowNumber= overrides it, so a number is used up either way. An empty remarks word from ""
    // leaves that field blank.
    std::vector<std::string> order = {typed.positional[0], factory, typed.positional[1],
                                      nextFlow()};
    for (const auto& [name, value] : typed.named) order[indexOf(kOrderFields, name)] = value;
    std::string line;
    if (!layOut(kOrderFields, order, line, error)) return false;
    request.lines.push_back(line);
    for (std::size_t d = 2; d < typed.positional.size(); ++d) {
      std::vector<std::string> dish(kOrderDishFields.size());
      dish[indexOf(kOrderDishFields, "tableNumber")] = order[0];
      // Copied after the named overrides, so a typed tableNumber or flowNumber reaches every dish
      // line too.
      dish[indexOf(kOrderDishFields, "flowNumber")] = order[3];
      std::stringstream parts(typed.positional[d]);
      std::string part;
      for (const char* name : kDishParts) {
        // A dish word with fewer parts leaves the later fields blank; parts beyond guestCount are
        // ignored.
        if (!std::getline(parts, part, ',')) break;
        dish[indexOf(kOrderDishFields, name)] = part;
      }
      if (!layOut(kOrderDishFields, dish, line, error)) return false;
      request.lines.push_back(line);
    }
    return true;
  }

  // Precondition: command has passed knows(), which Commands::run checks before calling build;
  // otherwise no layout exists here.
  const Layout& layout = *findLayout(command);
  request.header = std::string(layout.code) + " " + machine;
  if (layout.fields.empty()) {
    // Field-less types send each word after the machine as one converted line; name=value words
    // are not split out.
    for (std::size_t i = 2; i < words.size(); ++i) request.lines.push_back(utf8ToAnsi(words[i]));
    return true;
  }
  Typed typed = splitTyped(words, 2, layout.fields);
  std::vector<std::string> values(layout.fields.size());
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    if (layout.fields[i].source == F::kFactory) values[i] = factory;
    // Defaults are set first so that positional and named values written later replace them.
    if (layout.fields[i].source == F::kFlow) values[i] = nextFlow();
  }
  const std::vector<std::size_t> order = typedFields(layout);
  const std::size_t next = std::min(order.size(), typed.positional.size());
  // Fewer values than typed fields leave the rest blank: kt 001 12 4 fills tableNumber and
  // guestCount and leaves serverId empty.
  for (std::size_t k = 0; k < next; ++k) values[order[k]] = typed.positional[k];
  // Too many values is an error, raised after the flow number has already been taken.
  if (next < typed.positional.size()) {
    error = "error: " + command + " takes fewer values (help lists them)";
    return false;
  }
  // Named values come last, so guestCount=6 wins over a positional 4.
  for (const auto& [name, value] : typed.named) values[indexOf(layout.fields, name)] = value;
  std::string line;
  if (!layOut(layout.fields, values, line, error)) return false;
  request.lines.push_back(line);
  return true;
}

std::string HandheldRequests::help() const {
  std::ostringstream out;
  out << "handheld requests (through the current base station; name=value sets any field;\n"
         "factoryNumber and flowNumber are filled in unless given):\n"
         "  login <machine> <employee> <password> [device]   sign in (scrambled)\n"
         "  logout <machine> <employee> [device]             sign out\n"
         "  dc <machine> <table> <remarks> [dish[,quantity[,method[,setMenu[,call[,portions[,"
         "guests]]]]]]] ...\n";
  for (const Layout& layout : layouts()) {
    out << "  " << layout.command << " <machine>";
    if (layout.fields.empty()) out << " [line ...]";
    // Lists the typed fields in typing order, which for lsc leaves out dishNumber.
    for (std::size_t i : typedFields(layout)) out << " " << layout.fields[i].name;
    out << "   " << layout.purpose << "\n";
  }
  return out.str();
}

}  // namespace station
