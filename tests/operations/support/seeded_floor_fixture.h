#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_SEEDED_FLOOR_FIXTURE_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_SEEDED_FLOOR_FIXTURE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/processor_fixture.h"
#include "support/sample_server.h"

// A shop's local server in this process (the sample shop unless the test
// changes it), a started request processor whose catalogue cache holds what
// an export would take from that shop (the tables that have a handheld code,
// the dishes by their first specification's code, the return reasons), and
// handheld 005 signed in as 张三. Orders go onto the shop's floor directly.
class SeededFloorTest : public ProcessorTest {
 protected:
  void TearDown() override {
    ProcessorTest::TearDown();  // the processor goes before the server it talks to
    server_.reset();
  }

  void startShop(Shop shop = sampleShop()) {
    server_ = startSampleServer("127.0.0.1", 0, shop);
    ASSERT_FALSE(HasFailure());
    startProcessor(server_->port());
    cacheCatalogue(shop);
    ASSERT_EQ(ask(1, "DL   005", {"0000000005 1001 1234"}), std::vector<std::string>{"1 张三"});
  }

  void cacheCatalogue(const Shop& shop) {
    CatalogueCache& cache = processor_->cache();
    for (const ShopTable& table : shop.tables) {
      // The handheld carries four-digit table codes only.
      if (table.customCode.size() != 4 ||
          table.customCode.find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      TableInfoDTO cached;
      cached.tableId = table.tableId;
      cached.tableName = table.tableName;
      cached.areaId = table.areaId;
      if (const ShopArea* area = shop.findArea(table.areaId)) cached.areaName = area->areaName;
      cached.tableNum = table.tableNum;
      cached.customCode = table.customCode;
      cache.put(table.customCode, cached);
    }
    for (const DishInfoDTO& dish : shop.dishes) {
      if (!dish.skuDTOList.empty()) cache.put(dish.skuDTOList.front().skuCustomCode, dish);
    }
    for (const auto& [type, reasons] : shop.reasons) {
      for (const LSTcpReasonConfigResponseDTO& reason : reasons) cache.put(reason.noteCode, reason);
    }
  }

  // Opens an order on the table with its batches of (specification,
  // quantity); the order's id.
  using Batch = std::vector<std::pair<std::string, double>>;
  std::string openOrder(const std::string& tableId, const std::vector<Batch>& batches) {
    return server_->withFloor([&](const Shop& shop, Floor& floor) {
      FloorOrder& order = floor.open(tableId, 2);
      for (const Batch& wanted : batches) {
        std::vector<FloorItem> batch;
        for (const auto& [sku, quantity] : wanted) {
          FloorItem item;
          EXPECT_TRUE(floor.itemForSku(shop, sku, quantity, item)) << sku;
          batch.push_back(item);
        }
        order.batches.push_back(batch);
      }
      return order.orderId;
    });
  }

  // The id of the first order open on the table.
  std::string firstOrderOn(const std::string& tableId) {
    return server_->withFloor([&](const Shop&, Floor& floor) {
      std::vector<const FloorOrder*> orders = floor.ordersOfTable(tableId);
      EXPECT_FALSE(orders.empty()) << tableId;
      return orders.empty() ? std::string() : orders.front()->orderId;
    });
  }

  // A copy of the order as the stand-in holds it now.
  FloorOrder order(const std::string& orderId) {
    return server_->withFloor([&](const Shop&, Floor& floor) {
      FloorOrder* found = floor.findOrder(orderId);
      EXPECT_NE(found, nullptr) << orderId;
      return found ? *found : FloorOrder{};
    });
  }

  // The request of machine 005 with one data line, through station 1: the
  // response file's bytes.
  std::string answerTo(const std::string& type, const std::string& line,
                       const std::string& machine = "005") {
    writeFile("T1.TXT", type + " " + machine + "\r\n" + utf8ToAnsi(line) + "\r\n");
    EXPECT_TRUE(processor_->process(1));
    return readFile("R1.TXT");
  }

  // The actions the server received since `before` of them.
  std::vector<std::string> actionsSince(std::size_t before) const {
    const std::vector<std::string> all = server_->receivedActions();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  std::unique_ptr<LocalServer> server_;
};

// A data line with each text at its byte column, blanks between.
inline std::string columns(const std::vector<std::pair<std::size_t, std::string>>& fields) {
  std::string line;
  for (const auto& [at, text] : fields) {
    if (line.size() < at) line.append(at - line.size(), ' ');
    line += text;
  }
  return line;
}

// A response file: the header and the lines, each in code page 936 and
// ending in CR LF.
inline std::string responseFile(const std::string& header, const std::vector<std::string>& lines) {
  std::string file = header + "\r\n";
  for (const std::string& line : lines) file += gbk(line) + "\r\n";
  return file;
}

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_SEEDED_FLOOR_FIXTURE_H_
