/*
 * Writes the shop, base-station and ordering-machine tables from the front end's request, each as
 * a table written when it goes out of scope, after choosing the station layout those rows are
 * rendered in; it also creates an empty request file per configured base station.
 */
#include "basedata/export/shop_export.h"

#include <cstdio>

#include "basedata/txt_table.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "platform/program.h"
#include "platform/registry.h"

namespace {

void exportBaseStations(const UpdateBaseDataRequest& request, BaseDataMessages& messages) {
  // With no stations no table is built, so the old file stays as it is.
  if (request.baseStationList.empty()) {
    messages.push_back({BaseDataMessage::kNotExported, "基站配置缺失，请检测"});
    return;
  }
  TxtFile<BaseStationDTO> table;
  RejectionList rejected;
  for (const BaseStationConfig& station : request.baseStationList) {
    if (passesCodeRule(station.id, 1)) {
      table.add({station.id, station.portName});
    } else {
      rejected.add(station.id);
    }
    // Ensured for every configured station, also one whose id was rejected.
    ensureRequestFile(station.id);
  }
  rejected.report(messages, "以下基站编号配置不正确（需要是长度为1位的数字），无法下载到基站：");
}

void exportOrderingMachines(const UpdateBaseDataRequest& request, BaseDataMessages& messages) {
  if (request.orderingMachineList.empty()) {
    messages.push_back({BaseDataMessage::kNotExported, "点菜机配置缺失，请检测"});
    return;
  }
  TxtFile<OrderingMachineDTO> table;
  RejectionList rejected;
  for (const OrderingMachineConfig& machine : request.orderingMachineList) {
    // The machine is left out when either its own number or its station's number fails; the list
    // names it by its own number.
    if (passesCodeRule(machine.sn, 3) && passesCodeRule(machine.baseStationId, 1)) {
      table.add({machine.sn, machine.baseStationId});
    } else {
      rejected.add(machine.sn);
    }
  }
  rejected.report(messages, "以下点菜机编号配置不正确（需要是长度为3位的数字），无法下载到基站：");
}

}  // namespace

void exportShopAndDevices(const UpdateBaseDataRequest& request, BaseDataMessages& messages) {
  if (request.shopName.empty()) {
    messages.push_back({BaseDataMessage::kNotExported, "门店名称配置缺失，请检测"});
  } else {
    TxtFile<HotelDTO> table;
    table.add({request.shopName});
  }

  // The layout must be set before the station tables are built, because rows are rendered as they
  // are added.
  bool wxsyx = request.baseStationModel == "SYX";
  setStationLayout(wxsyx ? StationLayout::Wxsyx : StationLayout::WX);
  platform::writeRegistryValue(platform::kInstallationKey, "wxModel",
                               wxsyx ? "wxsyx.exe" : "WX.exe");

  exportBaseStations(request, messages);
  exportOrderingMachines(request, messages);
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  // Bytes from 0x80 up pass, so UTF-8 names beyond ASCII are allowed.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

void ensureRequestFile(const std::string& id) {
  if (!isPlainFileName(id)) return;
  std::error_code ec;
  std::filesystem::path folder = txtFolder();
  if (!std::filesystem::is_directory(folder, ec)) return;
  std::filesystem::path file = folder / utf8ToPath(requestFileName(id));
  // An existing file is left alone, since opening it with "wb" would empty it.
  if (std::filesystem::exists(file, ec)) return;
  if (std::FILE* created = platform::openFile(file, "wb")) std::fclose(created);
}
