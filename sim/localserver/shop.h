#ifndef TOLVANE_SIM_LOCALSERVER_SHOP_H_
#define TOLVANE_SIM_LOCALSERVER_SHOP_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/catalogue_records.h"
#include "lsclient/messages/stock.h"

// The sample shop the stand-in serves, read from a JSON file whose keys are
// the member names below (missing keys keep their defaults).

struct ShopUser {
  std::string account;   // the employee number handhelds sign in with
  std::string password;  // in clear: this is test data; empty = never set
  std::string name;
  std::string accountId;
  std::string workNo;
  bool adminFlag = false;
  std::vector<std::string> permissions;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("account", account);
    f("password", password);
    f("name", name);
    f("accountId", accountId);
    f("workNo", workNo);
    f("adminFlag", adminFlag);
    f("permissions", permissions);
  }
};

struct ShopArea {
  std::string id;
  std::string areaCode;
  std::string areaName;
  int sort = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("id", id);
    f("areaCode", areaCode);
    f("areaName", areaName);
    f("sort", sort);
  }
};

struct ShopTable {
  std::string tableId;
  std::string tableName;
  std::string tableCode;
  std::string customCode;  // the handheld's 4-digit table code
  std::string areaId;
  int tableNum = 0;  // seats
  int tableSort = 0;
  // The state while no order is open on the table; an open order decides it
  // otherwise.
  std::string tableStatus = "FREE";
  std::vector<TableBookingOrderDTO> bookings;
  // Booked even without bookings listed (a booking the shop does not show).
  bool bookingExistFlag = false;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("tableId", tableId);
    f("tableName", tableName);
    f("tableCode", tableCode);
    f("customCode", customCode);
    f("areaId", areaId);
    f("tableNum", tableNum);
    f("tableSort", tableSort);
    f("tableStatus", tableStatus);
    f("bookings", bookings);
    f("bookingExistFlag", bookingExistFlag);
  }
};

// An order already open when the server starts.
struct ShopOrderLine {
  std::string skuId;
  double itemNum = 1;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("skuId", skuId);
    f("itemNum", itemNum);
  }
};

struct ShopOrder {
  std::string tableId;
  int dinersNum = 1;
  std::vector<ShopOrderLine> items;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("tableId", tableId);
    f("dinersNum", dinersNum);
    f("items", items);
  }
};

struct Shop {
  std::string shopName;
  std::string enterpriseId;
  std::string brandId;
  std::string shopId;
  // What the lookup of the master cashier answers; empty answers no address.
  std::string masterIp = "127.0.0.1";
  std::vector<ShopUser> users;
  std::vector<ShopArea> areas;
  std::vector<ShopTable> tables;
  // The catalogue, in the local server's own records and in answer order.
  std::vector<CookbookContentDTO> categories;
  std::vector<CookingMethodStockGroupDTO> cookingMethodGroups;
  std::vector<DishInfoDTO> dishes;
  std::vector<DishStockDTO> stock;
  std::map<std::string, LSTcpReasonConfigList> reasons;  // by reason type
  std::vector<ShopOrder> orders;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("shopName", shopName);
    f("enterpriseId", enterpriseId);
    f("brandId", brandId);
    f("shopId", shopId);
    f("masterIp", masterIp);
    f("users", users);
    f("areas", areas);
    f("tables", tables);
    f("categories", categories);
    f("cookingMethodGroups", cookingMethodGroups);
    f("dishes", dishes);
    f("stock", stock);
    f("reasons", reasons);
    f("orders", orders);
  }

  // The user with this account, or null.
  const ShopUser* findUser(const std::string& account) const;
  const ShopTable* findTable(const std::string& tableId) const;
  const ShopArea* findArea(const std::string& areaId) const;
  // The dish holding the specification `skuId`, and that specification; null
  // when no dish has it.
  const DishInfoDTO* findDishBySku(const std::string& skuId, const SkuDTO** sku = nullptr) const;
};

// Reads a shop file; false with a message in `error` when it cannot be read
// or does not have the shape above.
bool loadShop(const std::filesystem::path& path, Shop& shop, std::string& error);

#endif  // TOLVANE_SIM_LOCALSERVER_SHOP_H_
