#ifndef TOLVANE_LSCLIENT_MESSAGES_TABLE_LIST_H_
#define TOLVANE_LSCLIENT_MESSAGES_TABLE_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lsclient/messages/catalogue_records.h"
#include "lsclient/envelope.h"

// Body of "/base/table/queryBatchTableList"; the key is always sent empty,
// which asks for every table.
struct LSTcpTableListRequestDTO : LSTcpRequestBase {
  std::string queryKey;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("queryKey", queryKey);
  }
};

struct TableAreaDTO {
  std::string areaName;
  std::string id;
  std::int32_t sort = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("areaName", areaName);
    f("id", id);
    f("sort", sort);
  }
};

struct TableStatisticsDTO {
  std::int32_t dinersNumTotal = 0;
  std::int32_t orderCount = 0;
  std::string totalFeeStr;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("dinersNumTotal", dinersNumTotal);
    f("orderCount", orderCount);
    f("totalFeeStr", totalFeeStr);
  }
};

// How many tables are in one state ("typeCode" is a table state word).
struct TableTypeTotalDTO {
  std::int32_t tableNum = 0;
  std::string typeCode;
  std::string typeName;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("tableNum", tableNum);
    f("typeCode", typeCode);
    f("typeName", typeName);
  }
};

// The "data" of the table-list answer: every table with its live state.
struct TableListDataDTO {
  std::vector<TableAreaDTO> tableAreaDTOS;
  std::vector<TableInfoDTO> tableList;
  TableStatisticsDTO tableStatistics;
  std::vector<TableTypeTotalDTO> totalList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("tableAreaDTOS", tableAreaDTOS);
    f("tableList", tableList);
    f("tableStatistics", tableStatistics);
    f("totalList", totalList);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_TABLE_LIST_H_
