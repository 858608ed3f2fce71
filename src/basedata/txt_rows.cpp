/*
 * Renders each base-data row into its fixed-width bytes through the encoder, and holds the
 * process-wide station layout that the base-station and ordering-machine rows read at render time,
 * so it must be set before those rows are added. Two helpers turn server texts into a price and a
 * two-character sequence.
 */
#include "basedata/txt_rows.h"

#include <atomic>
#include <charconv>
#include <cmath>

namespace {

// Atomic, so a layout set by one thread is seen by another that renders rows.
std::atomic<StationLayout> g_layout{StationLayout::WX};

}  // namespace

StationLayout stationLayout() {
  return g_layout.load();
}

void setStationLayout(StationLayout layout) {
  g_layout.store(layout);
}

std::string renderRow(const ITxtEncoder& e, const HotelDTO& row) {
  // The shop name is converted to ANSI and blank-padded on the right to 20 bytes.
  return e.encode(row.name, 20, ToAnsi | PadSpaceRight);
}

// The base-station rows are written as they are: the station software takes
// the port name verbatim.
std::string renderRow(const ITxtEncoder&, const BaseStationDTO& row) {
  // WX puts a blank between number and port: "1" and "COM3" give "1 COM3", the other layout
  // "1COM3".
  return stationLayout() == StationLayout::WX ? row.number + " " + row.portName
                                              : row.number + row.portName;
}

std::string renderRow(const ITxtEncoder& e, const OrderingMachineDTO& row) {
  std::string separator = stationLayout() == StationLayout::WX ? " " : "";
  return e.encode(row.machineNumber, 3, PadZeroLeft) + separator +
         e.encode(row.baseStationNumber, 1, 0);
}

std::string renderRow(const ITxtEncoder& e, const RoomNameDTO& row) {
  return e.encode(row.tableCode, 4, PadZeroLeft) + e.encode(row.tableName, 10, ToAnsi);
}

std::string renderRow(const ITxtEncoder& e, const DishTypeDTO& row) {
  return e.encode(row.categoryCode, 2, PadZeroLeft) + e.encode(row.categoryName, 10, ToAnsi);
}

std::string renderRow(const ITxtEncoder& e, const CustomerRequestDTO& row) {
  return e.encode(row.code, 3, PadZeroLeft) + e.encode(row.name, 16, ToAnsi | PadSpaceRight) +
         e.encode(row.remark, 4, UpperCase);
}

std::string renderRow(const ITxtEncoder& e, const DishDTO& row) {
  std::string codes;
  // The method codes are run together and then fitted as one 45-byte field: fifteen 3-digit codes
  // fill it exactly.
  for (const std::string& code : row.cookingMethodCodes) codes += e.encode(code, 3, PadZeroLeft);
  return e.encode(row.dishCode, 5, PadZeroLeft) + e.encode(row.categoryCode, 2, PadZeroLeft) +
         e.encode(row.name, 20, ToAnsi | PadSpaceRight) + e.encodeAmount(row.price) +
         e.encode(row.unit, 4, ToAnsi | PadSpaceRight) +
         e.encode(row.secondUnit, 4, ToAnsi | PadSpaceRight) + e.encodeFlag(row.weighed) +
         e.encode(codes, 45, PadSpaceRight) + e.encode(row.helpCode, 10, UpperCase | PadSpaceRight);
}

std::string renderRow(const ITxtEncoder& e, const DishSetDTO& row) {
  return e.encode(row.setCode, 2, PadZeroLeft) + e.encode(row.name, 20, ToAnsi);
}

std::string renderRow(const ITxtEncoder& e, const DishSetContentDTO& row) {
  return e.encode(row.setCode, 2, PadZeroLeft) + e.encode(row.dishCode, 5, PadZeroLeft) +
         e.encode(row.quantity, 9, PadSpaceLeft) + e.encodeAmount(row.price) +
         e.encode(row.unit, 4, ToAnsi | PadSpaceRight) + e.encodeFlag(row.flag) +
         e.encode(row.sequence, 2, PadSpaceLeft);
}

std::string renderRow(const ITxtEncoder& e, const DishReturnReasonDTO& row) {
  return e.encode(row.reasonCode, 2, PadZeroLeft) + e.encode(row.reasonText, 20, ToAnsi);
}

double leadingNumber(std::string_view text) {
  // from_chars reads neither leading blanks nor hexadecimal; what it reads as
  // "inf" or "nan" is no amount for a price column either. A '+' it does not
  // take is passed over here.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A parse error or an infinite or NaN value gives 0; text after the number is ignored.
  return error == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::string sequenceText(int n) {
  std::string text = std::to_string(n);
  // For example 7 becomes "07", 42 stays "42" and 123 becomes "23".
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text.substr(text.size() - 2);
}
