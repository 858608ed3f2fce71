#ifndef TOLVANE_BASEDATA_EXPORT_SHOP_EXPORT_H_
#define TOLVANE_BASEDATA_EXPORT_SHOP_EXPORT_H_

#include <string>

#include "basedata/export/update_base_data.h"

// Writes the shop-name, base-station and ordering-machine tables from the
// front end's configuration, selects the station software's table layout
// ("SYX": wxsyx, anything else: WX) and records the choice as "wxModel" in
// the installation's registry key (only when that key exists), ensures the
// request file of every configured base station, and reports what it left out.
void exportShopAndDevices(const UpdateBaseDataRequest& request, BaseDataMessages& messages);

// Creates TXT/T<number>.TXT empty when it does not exist. Nothing happens
// when the TXT folder is missing or the number is not made of digits (the
// number comes from outside and must not reach beyond the TXT folder).
void ensureRequestFile(const std::string& number);

#endif  // TOLVANE_BASEDATA_EXPORT_SHOP_EXPORT_H_
