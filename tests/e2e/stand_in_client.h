#ifndef TOLVANE_TESTS_E2E_STAND_IN_CLIENT_H_
#define TOLVANE_TESTS_E2E_STAND_IN_CLIENT_H_

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/stock.h"
#include "lsclient/messages/table_list.h"

// What a test in its own process asks of a localserver-sim program: faults
// switched over the protocol, and the state the proxy's requests left. Signs
// in as the built-in account; the registry the test process reads must name
// this machine as the master.
class StandInClient {
 public:
  explicit StandInClient(int port) : agent_(optionsFor(port)) {
    agent_.start();
    LSTcpResponse<LoginData> answer;
    EXPECT_TRUE(agent_.login("2222", "583917", answer) && answer.success);
    token_ = answer.data.token;
  }

  // Switches `mode` on for the next answer of `action`.
  void fault(const std::string& action, const nlohmann::json& fault) {
    nlohmann::json envelope = {{"action", "/sim/fault"},
                               {"header", {{"token", ""}}},
                               {"body", {{"action", action}, {"fault", fault}}}};
    std::string answer;
    ASSERT_TRUE(agent_.exchange("127.0.0.1", envelope.dump(), answer));
    EXPECT_EQ(nlohmann::json::parse(answer, nullptr, false)["success"], true) << answer;
  }

  // The live table, as the table list has it.
  TableInfoDTO table(const std::string& tableId) {
    LSTcpResponse<TableListDataDTO> answer;
    EXPECT_TRUE(agent_.queryTableList(token_, answer) && answer.success);
    for (const TableInfoDTO& table : answer.data.tableList) {
      if (table.tableId == tableId) return table;
    }
    ADD_FAILURE() << "no table " << tableId;
    return {};
  }

  // What is left of a specification today.
  std::string stockLeft(const std::string& skuId) {
    LSTcpResponse<DishStockListDTO> answer;
    EXPECT_TRUE(agent_.queryDishStock(token_, answer) && answer.success);
    for (const DishStockDTO& stock : answer.data.dishStockDTOList) {
      if (stock.dishSkuId == skuId) return stock.todayResidualDecimal;
    }
    return "";
  }

 private:
  static LocalServerTcpAgent::Options optionsFor(int port) {
    LocalServerTcpAgent::Options options;
    options.port = port;
    return options;
  }

  LocalServerTcpAgent agent_;
  std::string token_;
};

#endif  // TOLVANE_TESTS_E2E_STAND_IN_CLIENT_H_
