#ifndef TOLVANE_SIM_LOCALSERVER_SHOP_H_
#define TOLVANE_SIM_LOCALSERVER_SHOP_H_

#include <filesystem>
#include <string>
#include <vector>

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
  std::string areaName;
  int sort = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("id", id);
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
  std::string tableStatus = "FREE";

  template <class Fields>
  void jsonFields(Fields& f) {
    f("tableId", tableId);
    f("tableName", tableName);
    f("tableCode", tableCode);
    f("customCode", customCode);
    f("areaId", areaId);
    f("tableNum", tableNum);
    f("tableStatus", tableStatus);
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
  }

  // The user with this account, or null.
  const ShopUser* findUser(const std::string& account) const;
};

// Reads a shop file; false with a message in `error` when it cannot be read
// or does not have the shape above.
bool loadShop(const std::filesystem::path& path, Shop& shop, std::string& error);

#endif  // TOLVANE_SIM_LOCALSERVER_SHOP_H_
