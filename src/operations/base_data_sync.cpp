/*
 * Runs the base-data export. Each step asks the agent for one list with a token and passes the
 * answer to its export function, which fills fresh_ and tables_. A failed call adds a kNotExported
 * message instead. Both drivers end in publishAndSave, so the published catalogue is replaced only
 * after the last fetch.
 */
#include "operations/base_data_sync.h"

#include "basedata/export/catalogue_export.h"
#include "basedata/export/dish_export.h"
#include "basedata/export/shop_export.h"
#include "common/log.h"
#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/table_list.h"

namespace {

// Dishes asked for per page; 1200 dishes take pages 1 to 3 of 500, 500 and 200, if the server
// marks the third page completed.
constexpr int kDishPageSize = 500;

// A failed fetch becomes one kNotExported message, and the step skips its export.
void reportFailure(BaseDataMessages& messages, std::string text) {
  messages.push_back({BaseDataMessage::kNotExported, std::move(text)});
}

}  // namespace

// fresh_ starts empty but is given the published cache's file.
BaseDataSync::BaseDataSync(LocalServerTcpAgent& agent, CatalogueCache& published,
                           BuiltInAccount built_in, Publish publish)
    : agent_(agent),
      published_(published),
      built_in_(std::move(built_in)),
      publish_(std::move(publish)),
      fresh_(published.file(), CatalogueCache::Empty{}) {}

void BaseDataSync::updateBaseData(const UpdateBaseDataRequest& request,
                                  UpdateBaseDataResponse& response) {
  // An empty token returns before any call, so nothing is fetched, published or saved.
  if (request.adminToken.empty()) {
    response.errorMsg = "管理员token不能为空";
    return;
  }
  std::string token = request.adminToken;
  // The alias stands for the built-in account, whose token comes from a new sign-in. A failed
  // sign-in returns with nothing exported.
  if (token == built_in_.tokenAlias) {
    std::optional<std::string> signed_in = signInBuiltIn();
    if (!signed_in) return;
    token = *signed_in;
  }
  // The steps run in this order, which is also the order of their tables. A failed step does not
  // stop the ones after it.
  exportShopAndDevices(request, response.data);
  exportTables(token, response.data);
  exportCategories(token, response.data);
  exportCookingMethods(token, response.data);
  exportDishes(token, response.data);
  exportReturnReasons(token, response.data);
  publishAndSave();
  response.success = false;
}

// Takes the built-in token itself; a failed sign-in is logged and changes nothing.
void BaseDataSync::syncBaseData(BaseDataMessages& messages) {
  writeLog(kLogSuccess, L"开始从本地服务获取基础数据，并格式化输出到TXT文件中");
  std::optional<std::string> token = signInBuiltIn();
  if (!token) return;
  exportTables(*token, messages);
  exportCategories(*token, messages);
  exportDishes(*token, messages);
  publishAndSave();
  writeLog(kLogSuccess, L"结束从本地服务获取基础数据，点击[打开基础数据文件目录]按钮可查看");
}

// The swap comes first, so the save and the table write act on the newly published catalogue.
void BaseDataSync::publishAndSave() {
  publish_(fresh_);
  fresh_.clear();  // the old catalogue, let go outside the request lock
  published_.save();
  tables_.write();
}

std::optional<std::string> BaseDataSync::signInBuiltIn() {
  LSTcpResponse<LoginData> answer;
  if (agent_.login(built_in_.account, built_in_.password, answer) && answer.success) {
    return answer.data.token;
  }
  writeLog(kLogError, L"账号登录失败，获取基础数据失败");
  return std::nullopt;
}

void BaseDataSync::exportTables(const std::string& token, BaseDataMessages& messages) {
  LSTcpResponse<TableListDataDTO> answer;
  if (!agent_.queryTableList(token, answer) || !answer.success) {
    reportFailure(messages, "从服务端同步桌台数据失败，errorMsg=" + answer.errorMsg);
    return;
  }
  exportTableList(answer.data.tableList, fresh_, tables_, messages);
}

void BaseDataSync::exportCategories(const std::string& token, BaseDataMessages& messages) {
  LSTcpResponse<CookbookContentListDTO> answer;
  if (!agent_.queryCookbookContent(token, answer) || !answer.success) {
    reportFailure(messages, "从服务端同步菜品类别数据失败，，errorMsg=" + answer.errorMsg);
    return;
  }
  exportCategoryList(answer.data.contentList, fresh_, tables_, messages);
}

void BaseDataSync::exportCookingMethods(const std::string& token, BaseDataMessages& messages) {
  LSTcpResponse<CookingMethodStockGroupListDTO> answer;
  if (!agent_.queryCookingMethods(token, answer) || !answer.success) {
    reportFailure(messages, "从服务端同步菜品做法数据失败，请重试");
    return;
  }
  std::vector<CookingMethodStockDTO> methods;
  // Groups are flattened, in order, into one list of methods for the export.
  for (const CookingMethodStockGroupDTO& group : answer.data.cookingMethodStockGroupList) {
    methods.insert(methods.end(), group.cookingMethodStockList.begin(),
                   group.cookingMethodStockList.end());
  }
  exportCookingMethodList(methods, fresh_, tables_, messages);
}

void BaseDataSync::exportDishes(const std::string& token, BaseDataMessages& messages) {
  DishExport run(fresh_, tables_, messages);
  // Pages count from 1 until the server marks one completed or a call fails. finish() runs in both
  // cases, after pageFailed() when a call failed.
  for (int page = 1;; ++page) {
    LSTcpResponse<DishPageDTO> answer;
    if (!agent_.queryDishPage(token, page, kDishPageSize, answer) || !answer.success) {
      run.pageFailed();
      break;
    }
    run.addPage(std::move(answer.data.dishList));
    if (answer.data.completed) break;
  }
  run.finish();
}

void BaseDataSync::exportReturnReasons(const std::string& token, BaseDataMessages& messages) {
  LSTcpResponse<std::vector<LSTcpReasonConfigResponseDTO>> answer;
  // Only reasons of the FOOD_BACK kind are asked for.
  if (!agent_.queryReasons(token, "FOOD_BACK", answer) || !answer.success) {
    reportFailure(messages, "从服务端同步退菜理由数据失败，请重试");
    return;
  }
  exportReasonList(answer.data, fresh_, tables_, messages);
}
