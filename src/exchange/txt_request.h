#ifndef TOLVANE_EXCHANGE_TXT_REQUEST_H_
#define TOLVANE_EXCHANGE_TXT_REQUEST_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/field.h"

// The request types the rest of the program switches on. 30 is unused.
enum TxtRequestType : int {
  TxtRequestUnknown = 0,
  TxtRequestKJ = 1,
  TxtRequestDL = 2,
  TxtRequestXGMM = 3,
  TxtRequestKT = 4,
  TxtRequestHT = 5,
  TxtRequestBT = 6,
  TxtRequestCT = 7,
  TxtRequestXGTT = 8,
  TxtRequestYDDD = 9,
  TxtRequestDC = 10,
  TxtRequestLSC = 11,
  TxtRequestZLQR = 12,
  TxtRequestGQLB = 13,
  TxtRequestDXFD = 14,
  TxtRequestDYXF = 15,
  TxtRequestQQJZ = 16,
  TxtRequestDYDC = 17,
  TxtRequestDJZD = 18,
  TxtRequestTC = 19,
  TxtRequestGT = 20,
  TxtRequestZDCX = 21,
  TxtRequestZZCC = 22,
  TxtRequestCPCC = 23,
  TxtRequestCLCC = 24,
  TxtRequestKXHZ = 25,
  TxtRequestLBKX = 26,
  TxtRequestTHKX = 27,
  TxtRequestYDHZ = 28,
  TxtRequestTHYD = 29,
  TxtRequestDX = 31,
};

// One known code of the request file: its four bytes as they stand in the
// header, its type and the name the log shows.
struct TxtRequestCode {
  std::string_view code;
  TxtRequestType type;
  std::wstring_view displayName;
};

// The known codes in the order the header is compared with them.
const std::vector<TxtRequestCode>& txtRequestCodes();

// The type of a 4-byte code (exact, case-sensitive), 0 when unknown.
TxtRequestType classifyTypeCode(std::string_view code);

// The request file TXT/T<n>.TXT of one base station, read and classified when
// constructed. Never throws: a file that cannot be read or classified gives
// type 0, and every outcome is logged.
class TxtRequest {
 public:
  explicit TxtRequest(int station);

  // Splits and classifies `content` as if it had been read from the file
  // (for reuse by tests and by callers that hold the bytes already).
  TxtRequest(int station, std::string_view content);

  static std::filesystem::path pathOf(int station);

  int station() const { return station_; }
  TxtRequestType type() const { return type_; }
  const std::string& header() const { return header_; }
  std::string typeCode() const { return type_code_; }
  std::string machineNumber() const { return machine_number_; }
  const std::vector<std::string>& dataLines() const { return data_lines_; }

 private:
  void split(std::string_view content);
  void classify();

  int station_;
  std::string header_;
  std::vector<std::string> data_lines_;
  std::string type_code_;
  std::string machine_number_;
  TxtRequestType type_ = TxtRequestUnknown;
};

#endif  // TOLVANE_EXCHANGE_TXT_REQUEST_H_
