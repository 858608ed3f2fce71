#ifndef TOLVANE_SIM_STATION_HANDHELD_REQUESTS_H_
#define TOLVANE_SIM_STATION_HANDHELD_REQUESTS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace station {

// "7" becomes "007": the machine number of a request header.
std::string machineField(const std::string& machine);

// One field of a handheld's data line: where it starts and how many bytes
// (code page 936) it may take.
struct HandheldField {
  enum Source {
    kTyped,    // the next value typed after the machine number
    kFactory,  // the handheld's factory number, unless typed as factory=...
    kFlow,     // a fresh flow number, unless typed as flow=...
  };
  const char* name;
  std::size_t start;
  std::size_t width;
  Source source = kTyped;
};

// A request ready to be written: the header and the data lines, already in
// the ANSI code page (a scrambled sign-in line is bytes, not text).
struct HandheldRequest {
  std::string header;
  std::vector<std::string> lines;
};

// Plays the handheld's part of each request type: lays the values a person
// types out into the columns the handheld writes, so that nobody has to
// count them.
//
//   login 001 1001 1234      sign-in, scrambled with the installation's offsets
//   logout 001 1001          sign-out (no password)
//   kt 001 12 4              open table 12 for 4 guests
//   ht 001 12 13             move the order of table 12 to table 13
//   bt 001 12 13             merge the order of table 12 into that of 13
//   lsc 001 12 "鱼香肉丝" 份 28 2 1
//                            a temporary dish: name, unit, price, quantity,
//                            call flag (cooking remarks may follow)
//   dc 001 12 "" 00101,2,微辣 00203
//
// Every field can also be given by name (guestCount=4); the factory number
// is "F000" and the machine number, and each request gets the next flow
// number, unless typed.
class HandheldRequests {
 public:
  // `offsets`: the installation's sign-in offsets; `firstFlow`: the flow
  // number of the first request.
  HandheldRequests(std::vector<int> offsets, long long firstFlow)
      : offsets_(std::move(offsets)), next_flow_(firstFlow) {}

  // Whether `command` is one of the request commands.
  bool knows(const std::string& command) const;
  // Builds the request from the command's words (the command first). False
  // with a message for the person in `error`.
  bool build(const std::vector<std::string>& words, HandheldRequest& request, std::string& error);
  // One line per command with the values it takes.
  std::string help() const;

 private:
  std::string nextFlow();

  std::vector<int> offsets_;
  long long next_flow_;
  int next_digit_ = 0;
};

}  // namespace station

#endif  // TOLVANE_SIM_STATION_HANDHELD_REQUESTS_H_
