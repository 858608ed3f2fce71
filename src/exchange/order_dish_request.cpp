/*
 * Reads an order-dish request from its data lines: the first line holds the order's own fields and
 * each later line holds one dish, all taken by fixed columns from the two tables below. The whole
 * parse runs inside one readAnnounced under the order log. A throw from any line logs one failure
 * line and keeps whatever was read before it. describe adds only the dish count to the order's
 * described fields.
 */
#include <string>

#include "exchange/request_records.h"

namespace {

constexpr ProtocolLog kOrderLog{L"点菜协议解析，data=%s", L"点菜协议解析异常, e=%s"};

// Shorthand for the flag sets the column tables below combine.
constexpr unsigned T = FieldTrim;
constexpr unsigned TZ = FieldTrim | FieldZeroPad;
constexpr unsigned TU = FieldTrim | FieldToUtf8;

}  // namespace

const RecordLayout<OrderDishRequest>& OrderDishRequest::layout() {
  using R = OrderDishRequest;
  static const RecordLayout<R> layout{&kOrderLog,
                                      {
                                          {"tableNumber", &R::tableNumber, 0, 4, TZ},
                                          {"factoryNumber", &R::factoryNumber, 8, 10, T},
                                          {"remarks", &R::remarks, 19, 12, TU},
                                          {"flowNumber", &R::flowNumber, 37, 8, T},
                                      }};
  return layout;
}

const RecordLayout<OrderDishLine>& OrderDishLine::layout() {
  using R = OrderDishLine;
  // No log here: parse logs each dish line itself, so this table reads silently.
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableNumber", &R::tableNumber, 0, 7, T},
                                          {"dishNumber", &R::dishNumber, 8, 5, T},
                                          {"quantity", &R::quantity, 14, 4, T},
                                          {"preparationMethod", &R::preparationMethod, 19, 12, TU},
                                          {"setMenuId", &R::setMenuId, 32, 2, T},
                                          {"callFlag", &R::callFlag, 35, 1, T},
                                          {"flowNumber", &R::flowNumber, 37, 8, T},
                                          {"portions", &R::portions, 46, 4, T},
                                          {"guestCount", &R::guestCount, 51, 2, T},
                                      }};
  return layout;
}

void OrderDishRequest::parse(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  readAnnounced(layout().log, lines.front(), [&] {
    readColumns(*this, lines.front(), layout());
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // As in readAnnounced, the line is converted for the log only when a sink exists. An
      // exception from any dish ends the whole loop and is logged once, with the order's failure
      // line.
      if (logSink() != nullptr)
        writeLog(kLogSuccess, L"点菜子协议解析，data=%s", ansiToUtf8(lines[i]));
      // The dish is added before its columns are read. A dish whose read throws partway stays in
      // dishes with the fields taken so far.
      OrderDishLine& dish = dishes.emplace_back();
      readColumns(dish, lines[i], OrderDishLine::layout());
    }
  });
}

std::string OrderDishRequest::describe() const {
  std::string out = describeRecord(*this, layout());
  // Dish fields are not described, only their number: three dish lines give "dishCount: 3; " after
  // the order's fields.
  out += "dishCount: " + std::to_string(dishes.size()) + "; ";
  return out;
}
