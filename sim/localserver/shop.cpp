#include "shop.h"

#include <fstream>
#include <sstream>

#include "common/json_fields.h"
#include "common/text.h"

const ShopUser* Shop::findUser(const std::string& account) const {
  for (const ShopUser& user : users) {
    if (user.account == account) return &user;
  }
  return nullptr;
}

bool loadShop(const std::filesystem::path& path, Shop& shop, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + pathToUtf8(path);
    return false;
  }
  std::stringstream content;
  content << in.rdbuf();
  return json_fields::fromJsonText(content.str(), shop, error);
}
