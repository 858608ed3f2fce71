#ifndef TOLVANE_EXCHANGE_SIMULATED_REQUEST_H_
#define TOLVANE_EXCHANGE_SIMULATED_REQUEST_H_

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "exchange/request_records.h"
#include "exchange/txt_file.h"

// Simulated handheld requests: a request type and its data as JSON (every
// member a string) become the request file of the pseudo base station 9,
// written in the columns the request records read, then run through the
// normal request cycle; the answer file's lines come back as texts.
//
// The codes accepted, in the order they are looked up: "DL", "KXHZ", "THKX",
// "KT", "HT", "BT", "DC", "GQLB", "CPCC", "GT", "TC", "ZC", "LSC", "ZLQR",
// "ZDCX". The JSON members carry the record's field names; "DC" has an
// "orderDetails" object and a "dishDetailList" array.

inline constexpr int kSimulatedStation = 9;

// The request file of one simulated request (TXT/T9.TXT).
template <class Record>
class MockTxtRequest final : public ITxtFile {
 public:
  // Reads `data` into the record; data that is not JSON, or has a member of
  // the wrong type, logs "Mock请求数据解析异常" and makes the request invalid.
  MockTxtRequest(int station, std::string typeCode, const std::string& data);

  bool dataValid() const { return data_valid_; }
  const Record& record() const { return record_; }

  // Writes the file and logs the outcome; false (and nothing written or
  // logged) for invalid data.
  bool commit();

 protected:
  // The header line as a response's, then the record's line(s).
  void writeContent(std::ostream& out) override;

 private:
  int station_;
  std::string type_code_;
  std::string machine_number_ = "001";
  Record record_;
  bool data_valid_ = false;
};

// Writes TXT/T9.TXT for `typeCode` (exact, case-sensitive). False for an
// unknown code, invalid data or a file that cannot be written.
bool writeSimulatedRequest(const std::string& typeCode, const std::string& data);

// The whole run: writes the request, runs `process` for station 9 and reads
// the answer back, header first, converted to UTF-8. A failed step gives its
// one failure text instead. The caller keeps station requests and other
// simulated requests out for the whole run (they share T9.TXT and R9.TXT).
std::vector<std::string> runSimulatedRequest(const std::string& typeCode, const std::string& data,
                                             const std::function<bool(int station)>& process);

#endif  // TOLVANE_EXCHANGE_SIMULATED_REQUEST_H_
