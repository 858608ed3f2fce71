#ifndef TOLVANE_BASEDATA_TXT_ROWS_H_
#define TOLVANE_BASEDATA_TXT_ROWS_H_

#include <string>
#include <string_view>
#include <vector>

#include "exchange/txt_encoder.h"

// The rows of the ten base-data tables that the station software's download
// tool loads into the base stations, and their fixed byte layouts. Texts are
// UTF-8; the layouts convert them to the ANSI code page and fit them to their
// byte widths. Each row record names its table file.

struct HotelDTO {
  static constexpr const wchar_t* kFileName = L"酒店名称.TXT";
  std::string name;
};

struct BaseStationDTO {
  static constexpr const wchar_t* kFileName = L"基站.TXT";
  std::string number;  // 1 digit
  std::string portName;
};

struct OrderingMachineDTO {
  static constexpr const wchar_t* kFileName = L"点菜机.TXT";
  std::string machineNumber;      // 3 digits
  std::string baseStationNumber;  // 1 digit
};

struct RoomNameDTO {
  static constexpr const wchar_t* kFileName = L"包房名称表.TXT";
  std::string tableCode;  // 4 digits
  std::string tableName;
};

struct DishTypeDTO {
  static constexpr const wchar_t* kFileName = L"菜品类别表.TXT";
  std::string categoryCode;  // 2 digits
  std::string categoryName;
};

// A cooking method; the handheld tables call it a customer requirement.
struct CustomerRequestDTO {
  static constexpr const wchar_t* kFileName = L"客户要求表.TXT";
  std::string code;  // 3 digits
  std::string name;
  std::string remark;
};

struct DishDTO {
  static constexpr const wchar_t* kFileName = L"菜品表.TXT";
  std::string dishCode;      // 5 digits
  std::string categoryCode;  // 2 digits
  std::string name;
  double price = 0.0;
  std::string unit;
  std::string secondUnit;
  bool weighed = false;
  std::vector<std::string> cookingMethodCodes;  // 3 digits each; 15 fit in a row
  std::string helpCode;
};

struct DishSetDTO {
  static constexpr const wchar_t* kFileName = L"菜品套餐表.TXT";
  std::string setCode;  // 2 digits
  std::string name;
};

struct DishSetContentDTO {
  static constexpr const wchar_t* kFileName = L"菜品套餐内容表.TXT";
  std::string setCode;   // 2 digits
  std::string dishCode;  // 5 digits
  std::string quantity;  // decimal text
  double price = 0.0;
  std::string unit;
  bool flag = true;
  std::string sequence;  // 2 characters, see sequenceText
};

struct DishReturnReasonDTO {
  static constexpr const wchar_t* kFileName = L"退菜理由表.TXT";
  std::string reasonCode;  // 2 digits
  std::string reasonText;
};

// The station software reads two layouts of the base-station and
// ordering-machine tables. One choice holds for the whole process; WX at start.
enum class StationLayout { WX, Wxsyx };
StationLayout stationLayout();
void setStationLayout(StationLayout layout);

// One row's bytes, without its line end.
std::string renderRow(const ITxtEncoder& e, const HotelDTO& row);
std::string renderRow(const ITxtEncoder& e, const BaseStationDTO& row);
std::string renderRow(const ITxtEncoder& e, const OrderingMachineDTO& row);
std::string renderRow(const ITxtEncoder& e, const RoomNameDTO& row);
std::string renderRow(const ITxtEncoder& e, const DishTypeDTO& row);
std::string renderRow(const ITxtEncoder& e, const CustomerRequestDTO& row);
std::string renderRow(const ITxtEncoder& e, const DishDTO& row);
std::string renderRow(const ITxtEncoder& e, const DishSetDTO& row);
std::string renderRow(const ITxtEncoder& e, const DishSetContentDTO& row);
std::string renderRow(const ITxtEncoder& e, const DishReturnReasonDTO& row);

// A price text read as a decimal number as far as it goes from its start
// ("12.5" is 12.5, "12元" is 12, "abc", " 12", "nan" and "0x10" are 0).
double leadingNumber(std::string_view text);

// The sequence of the n-th content row of a set-meal group: n in decimal,
// "0"-padded to two characters, only the last two when longer (100 -> "00").
std::string sequenceText(int n);

#endif  // TOLVANE_BASEDATA_TXT_ROWS_H_
