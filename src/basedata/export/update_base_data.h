#ifndef TOLVANE_BASEDATA_EXPORT_UPDATE_BASE_DATA_H_
#define TOLVANE_BASEDATA_EXPORT_UPDATE_BASE_DATA_H_

#include <string>
#include <vector>

#include "basedata/export/base_data_message.h"

// The body of "/updateBaseData": the shop's base-station configuration as the
// front end keeps it, and the token the export fetches the catalogue with.

struct BaseStationConfig {
  std::string id;  // the base station number
  std::string portName;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("id", id);
    f("portName", portName);
  }
};

struct OrderingMachineConfig {
  std::string deviceId;
  std::string baseStationId;
  std::string sn;  // the ordering machine number

  template <class Fields>
  void jsonFields(Fields& f) {
    f("baseStationId", baseStationId);
    f("deviceId", deviceId);
    f("sn", sn);
  }
};

struct UpdateBaseDataRequest {
  std::string shopName;
  std::string baseStationModel;  // "SYX" selects the wxsyx station software
  std::vector<BaseStationConfig> baseStationList;
  std::vector<OrderingMachineConfig> orderingMachineList;
  std::string adminToken;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("adminToken", adminToken);
    f("baseStationList", baseStationList);
    f("baseStationModel", baseStationModel);
    f("orderingMachineList", orderingMachineList);
    f("shopName", shopName);
  }
};

// What the export answers. `success` stays false even after a completed
// export; the outcome is told by `errorMsg` and the messages.
struct UpdateBaseDataResponse {
  bool success = false;
  std::string errorMsg;
  BaseDataMessages data;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("data", data);
    f("errorMsg", errorMsg);
    f("success", success);
  }
};

#endif  // TOLVANE_BASEDATA_EXPORT_UPDATE_BASE_DATA_H_
