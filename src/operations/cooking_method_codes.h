#ifndef TOLVANE_OPERATIONS_COOKING_METHOD_CODES_H_
#define TOLVANE_OPERATIONS_COOKING_METHOD_CODES_H_

#include <string>
#include <vector>

#include "basedata/catalogue_cache.h"
#include "lsclient/messages/cart_item.h"
#include "lsclient/messages/catalogue_records.h"

// A handheld keys cooking methods (and order remarks) as a run of
// three-byte cooking-method codes, which may end in free text. The text is
// read code by code (a trailing piece shorter than three bytes is ignored);
// the first code the catalogue does not know starts the free text, which
// runs to the end and becomes one note.

// The cooking methods of one dish line.
struct DishCookingMethods {
  // One attachment per code whose method the dish offers, in code order.
  std::vector<CookAttachGroupDTO> attachments;
  // The names of known methods the dish does not offer, then the free text.
  std::vector<std::string> notes;
};

DishCookingMethods dishCookingMethods(const CatalogueCache& cache, const DishInfoDTO& dish,
                                      const std::string& text);

// The order notes of an order's remarks: each known method's name, then the
// free text.
std::vector<std::string> remarkNotes(const CatalogueCache& cache, const std::string& text);

#endif  // TOLVANE_OPERATIONS_COOKING_METHOD_CODES_H_
