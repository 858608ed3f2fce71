/*
 * Makes the soak's shop from the sample shop's JSON. The sample is parsed, kExtraTables copies of
 * its first table are appended, each renamed for its index, and every stock entry not sold out
 * gets a deep quantity. The result is written with two-space indents.
 */
#include "soak_shop.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace soak {
namespace {

constexpr const char* kDeepStock = "1000000";

nlohmann::json extraTable(const nlohmann::json& model, int index) {
  // A copy of the first table, so fields not set here keep its values. Index 3 gives tableId
  // "T91003", name "加座3号", tableCode "X3", customCode "1003" and sort 103; its bookings are
  // dropped and its status is set to FREE.
  nlohmann::json table = model;
  const std::string number = std::to_string(index);
  table["tableId"] = "T9" + extraTableCode(index);
  table["tableName"] = "加座" + number + "号";
  table["tableCode"] = "X" + number;
  table["customCode"] = extraTableCode(index);
  table["tableSort"] = 100 + index;
  table["tableStatus"] = "FREE";
  table.erase("bookings");
  return table;
}

void deepen(nlohmann::json& stock) {
  // Sold-out entries ("sellOutFlag" "Y") keep their figures and stay sold out.
  if (stock.value("sellOutFlag", "") == "Y") return;
  for (const char* member : {"dishStockTotalDecimal", "dishStockDecimal", "todayResidualDecimal"}) {
    stock[member] = kDeepStock;
  }
  for (nlohmann::json& period : stock["mealPeriodStockList"]) {
    period["mealPeriodTotalDecimal"] = kDeepStock;
    period["mealPeriodResidualDecimal"] = kDeepStock;
  }
}

}  // namespace

std::string extraTableCode(int index) {
  return std::to_string(1000 + index);
}

bool writeSoakShop(const std::filesystem::path& sample, const std::filesystem::path& target,
                   std::string& error) {
  std::ifstream in(sample);
  // With exceptions off, unreadable input yields a discarded value, which the is_object test
  // rejects.
  nlohmann::json shop = nlohmann::json::parse(in, nullptr, false);
  if (!shop.is_object() || !shop["tables"].is_array() || shop["tables"].empty() ||
      !shop["stock"].is_array()) {
    error = "cannot read the sample shop " + sample.string();
    return false;
  }
  const nlohmann::json model = shop["tables"].front();
  for (int i = 1; i <= kExtraTables; ++i) shop["tables"].push_back(extraTable(model, i));
  for (nlohmann::json& stock : shop["stock"]) deepen(stock);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << shop.dump(2);
  // Closed before the stream is tested, so a failure while flushing is caught too.
  out.close();
  if (!out) {
    error = "cannot write " + target.string();
    return false;
  }
  return true;
}

}  // namespace soak
