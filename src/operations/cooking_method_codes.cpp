#include "operations/cooking_method_codes.h"

#include <optional>

namespace {

constexpr std::size_t kCodeBytes = 3;

// Calls `known` with each known method in turn, and `freeText` once with the
// rest of the text from the first unknown code on.
template <class Known, class FreeText>
void scanCodes(const CatalogueCache& cache, const std::string& text, Known known,
               FreeText freeText) {
  const std::size_t count = text.size() / kCodeBytes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = i * kCodeBytes;
    std::optional<CookingMethodStockDTO> method =
        cache.get<CookingMethodStockDTO>(text.substr(start, kCodeBytes));
    if (!method) {
      freeText(text.substr(start));
      return;
    }
    known(*method);
  }
}

// The attachment of `method` when the dish offers it: the first detail, group
// by group, that names the method.
std::optional<CookAttachGroupDTO> offeredAttachment(const DishInfoDTO& dish,
                                                    const CookingMethodStockDTO& method) {
  for (const CookingMethodGroupDTO& group : dish.cookingMethodGroupDTOList) {
    for (const CookingMethodDetailDTO& detail : group.cookingMethodDetailDTOList) {
      if (detail.detailId == method.cookingMethodId) {
        return CookAttachGroupDTO{group.groupId, {CookAttachDTO{detail.detailId, "N"}}};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

DishCookingMethods dishCookingMethods(const CatalogueCache& cache, const DishInfoDTO& dish,
                                      const std::string& text) {
  DishCookingMethods methods;
  scanCodes(
      cache, text,
      [&](const CookingMethodStockDTO& method) {
        if (std::optional<CookAttachGroupDTO> attachment = offeredAttachment(dish, method)) {
          methods.attachments.push_back(std::move(*attachment));
        } else {
          methods.notes.push_back(method.cookingMethodName);
        }
      },
      [&](std::string rest) { methods.notes.push_back(std::move(rest)); });
  return methods;
}

std::vector<std::string> remarkNotes(const CatalogueCache& cache, const std::string& text) {
  std::vector<std::string> notes;
  scanCodes(
      cache, text,
      [&](const CookingMethodStockDTO& method) { notes.push_back(method.cookingMethodName); },
      [&](std::string rest) { notes.push_back(std::move(rest)); });
  return notes;
}
