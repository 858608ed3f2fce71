/*
 * Catalogue queries of the simulator: categories, cooking-method groups, a page of dishes, the
 * reasons of a type, and stock. Each one only reads the shop under withShop, copies the data it
 * wants into a response record and serializes it with toJson.
 */
#include "lsclient/messages/catalogue.h"

#include "actions/actions.h"
#include "lsclient/actions.h"
#include "lsclient/messages/stock.h"

namespace {

ActionResult cookbookContent(LocalServer& server, const ActionCall& call) {
  LSTcpDishCategoryRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  CookbookContentListDTO data;
  data.contentList = server.withShop([](const Shop& shop) { return shop.categories; });
  return ActionResult::ok(json_fields::toJson(data));
}

ActionResult cookingMethods(LocalServer& server, const ActionCall&) {
  CookingMethodStockGroupListDTO data;
  data.cookingMethodStockGroupList =
      server.withShop([](const Shop& shop) { return shop.cookingMethodGroups; });
  return ActionResult::ok(json_fields::toJson(data));
}

// Pages count from 1; the page that reaches the last dish is "completed".
ActionResult dishPage(LocalServer& server, const ActionCall& call) {
  LSTcpDishListRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  // Bad values are refused before the arithmetic below, so pageIndex - 1 is never negative.
  if (body.pageIndex < 1 || body.pageSize < 1) {
    return ActionResult::refused("ERR_PARAM_INVALID", "分页参数不正确");
  }
  DishPageDTO data;
  server.withShop([&](const Shop& shop) {
    std::size_t size = static_cast<std::size_t>(body.pageSize);
    // With pageIndex 3 and pageSize 10, first is 20. With 25 dishes, the page holds dishes 20 to
    // 24 and is completed. A page past the end is empty and also completed.
    std::size_t first = static_cast<std::size_t>(body.pageIndex - 1) * size;
    for (std::size_t i = first; i < shop.dishes.size() && i < first + size; ++i) {
      data.dishList.push_back(shop.dishes[i]);
    }
    data.completed = first + size >= shop.dishes.size();
  });
  return ActionResult::ok(json_fields::toJson(data));
}

// A type the shop has no reasons for answers an empty list.
ActionResult reasons(LocalServer& server, const ActionCall& call) {
  LSTcpReasonConfigRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  // The result starts as an array so that an unknown type serializes as [] rather than null.
  nlohmann::json data = nlohmann::json::array();
  server.withShop([&](const Shop& shop) {
    auto found = shop.reasons.find(body.reasonType);
    // This return leaves only the lambda; the empty array is still answered.
    if (found == shop.reasons.end()) return;
    for (const LSTcpReasonConfigResponseDTO& reason : found->second) {
      data.push_back(json_fields::toJson(reason));
    }
  });
  return ActionResult::ok(std::move(data));
}

ActionResult dishStock(LocalServer& server, const ActionCall&) {
  DishStockListDTO data;
  // The whole stock list is copied out; the body is not read.
  data.dishStockDTOList = server.withShop([](const Shop& shop) { return shop.stock; });
  return ActionResult::ok(json_fields::toJson(data));
}

}  // namespace

void addCatalogueActions(LocalServer& server, ActionRouter& router) {
  addSignedIn(server, router, ls_action::kQueryCookbookContent, cookbookContent);
  addSignedIn(server, router, ls_action::kQueryCookingMethods, cookingMethods);
  addSignedIn(server, router, ls_action::kQueryDishPage, dishPage);
  addSignedIn(server, router, ls_action::kQueryReasons, reasons);
  addSignedIn(server, router, ls_action::kQueryDishStock, dishStock);
}
