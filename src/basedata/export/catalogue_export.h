#ifndef TOLVANE_BASEDATA_EXPORT_CATALOGUE_EXPORT_H_
#define TOLVANE_BASEDATA_EXPORT_CATALOGUE_EXPORT_H_

#include <vector>

#include "basedata/catalogue_cache.h"
#include "basedata/export/base_data_message.h"
#include "basedata/export/pending_tables.h"

// The export steps of the simple catalogue lists, each given what the local
// server answered: keep the records whose handheld codes pass their rule,
// cache them under their codes, render their table into `pending` (written
// once the catalogue is published), and report the count and every record
// left out.

// Tables: 4-digit codes; a repeated code is written twice, the cache keeps
// the last.
void exportTableList(const std::vector<TableInfoDTO>& tables, CatalogueCache& cache,
                     PendingTables& pending, BaseDataMessages& messages);

// Categories: 2-digit codes; the first record of a code wins, the others are
// reported as duplicates.
void exportCategoryList(const std::vector<CookbookContentDTO>& categories, CatalogueCache& cache,
                        PendingTables& pending, BaseDataMessages& messages);

// Cooking methods, in the order of their groups: 3-digit codes, first wins.
void exportCookingMethodList(const std::vector<CookingMethodStockDTO>& methods,
                             CatalogueCache& cache, PendingTables& pending,
                             BaseDataMessages& messages);

// Return reasons: 2-digit codes; the cache keeps the last of a code.
void exportReasonList(const std::vector<LSTcpReasonConfigResponseDTO>& reasons,
                      CatalogueCache& cache, PendingTables& pending, BaseDataMessages& messages);

#endif  // TOLVANE_BASEDATA_EXPORT_CATALOGUE_EXPORT_H_
