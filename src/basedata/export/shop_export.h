#ifndef TOLVANE_BASEDATA_EXPORT_SHOP_EXPORT_H_
#define TOLVANE_BASEDATA_EXPORT_SHOP_EXPORT_H_

#include <string>
#include <string_view>

#include "basedata/export/update_base_data.h"

// Writes the shop-name, base-station and ordering-machine tables from the
// front end's configuration, selects the station software's table layout
// ("SYX": wxsyx, anything else: WX) and records the choice as "wxModel" in
// the installation's registry key (only when that key exists), ensures the
// request file of every configured base station, and reports what it left out.
void exportShopAndDevices(const UpdateBaseDataRequest& request, BaseDataMessages& messages);

// Creates TXT/T<id>.TXT empty when it does not exist, for any base-station
// id, valid or not. Nothing happens when the TXT folder is missing or the id
// is not a plain file name (isPlainFileName): the id comes from outside and
// must not name anything beyond the TXT folder.
void ensureRequestFile(const std::string& id);

// Whether `name` can stand in a file name on every system the proxy runs on,
// naming a file inside its folder: not empty, not "." or "..", no path
// separator, drive colon or control character, none of the characters
// Windows refuses (< > : " | ? *), no trailing dot or blank.
bool isPlainFileName(std::string_view name);

#endif  // TOLVANE_BASEDATA_EXPORT_SHOP_EXPORT_H_
