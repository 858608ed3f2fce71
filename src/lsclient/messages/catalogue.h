#ifndef TOLVANE_LSCLIENT_MESSAGES_CATALOGUE_H_
#define TOLVANE_LSCLIENT_MESSAGES_CATALOGUE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lsclient/messages/catalogue_records.h"
#include "lsclient/envelope.h"

// The catalogue queries: dish categories, cooking methods, dish pages and
// return reasons. The records inside the answers are the catalogue's own.

// Body of "/goods/simple/spu/cookbookContent".
struct LSTcpDishCategoryRequestDTO : LSTcpRequestBase {
  // Always false: the export takes every category the answer lists, and a
  // category that also holds set meals must not go missing, or its single
  // dishes would be dropped as dishes without a category.
  bool filterCombo = false;
  bool showSubContent = false;
  std::vector<std::string> dishFieldInfo;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("filterCombo", filterCombo);
    f("showSubContent", showSubContent);
    f("dishFieldInfo", dishFieldInfo);
  }
};

// The "data" of the cookbook-content answer.
struct CookbookContentListDTO {
  std::vector<CookbookContentDTO> contentList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("contentList", contentList);
  }
};

// One group of cooking methods ("/goods/queryCookingMethodList", whose body
// is the plain LSTcpRequestBase).
struct CookingMethodStockGroupDTO {
  std::string groupId;
  std::string groupName;
  std::vector<CookingMethodStockDTO> cookingMethodStockList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("groupId", groupId);
    f("groupName", groupName);
    f("cookingMethodStockList", cookingMethodStockList);
  }
};

// The "data" of the cooking-method answer.
struct CookingMethodStockGroupListDTO {
  std::vector<CookingMethodStockGroupDTO> cookingMethodStockGroupList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("cookingMethodStockGroupList", cookingMethodStockGroupList);
  }
};

// Body of "/goods/spu/pageQueryDish"; pages count from 1.
struct LSTcpDishListRequestDTO : LSTcpRequestBase {
  std::int32_t pageIndex = 0;
  std::int32_t pageSize = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("pageIndex", pageIndex);
    f("pageSize", pageSize);
  }
};

// The "data" of one dish page; `completed` marks the last page.
struct DishPageDTO {
  bool completed = false;
  std::vector<DishInfoDTO> dishList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("completed", completed);
    f("dishList", dishList);
  }
};

// Body of "/base/setting/getReasonByType"; the answer's "data" is a
// LSTcpReasonConfigList.
struct LSTcpReasonConfigRequestDTO : LSTcpRequestBase {
  std::string reasonType;  // "FOOD_BACK" for dish returns

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("reasonType", reasonType);
  }
};

using LSTcpReasonConfigList = std::vector<LSTcpReasonConfigResponseDTO>;

#endif  // TOLVANE_LSCLIENT_MESSAGES_CATALOGUE_H_
