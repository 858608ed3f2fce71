#ifndef TOLVANE_BASEDATA_EXPORT_DISH_EXPORT_H_
#define TOLVANE_BASEDATA_EXPORT_DISH_EXPORT_H_

#include <vector>

#include "basedata/catalogue_cache.h"
#include "basedata/export/base_data_message.h"
#include "basedata/export/pending_tables.h"
#include "basedata/txt_table.h"

// One run of the dish and set-meal export. The caller feeds it the dish
// pages as the local server answers them; finish() then exports the set
// meals (after every single dish, so their children can be found), reports
// counts and left-out dishes, and hands the three tables, also when empty,
// to `tables` for writing.
//
// A dish the handhelds cannot order is left out and listed: one with a
// required cooking-method group, a weighed one, one without exactly one
// specification, a single dish without a known category or a 5-digit code,
// a set meal without a 2-digit code or with a group that is not fixed.
// Categories and cooking methods are looked up in the cache, so their steps
// run first.
class DishExport {
 public:
  // Messages are added to `messages` in the order the export meets them.
  DishExport(CatalogueCache& cache, PendingTables& tables, BaseDataMessages& messages)
      : cache_(cache), tables_(tables), messages_(messages) {}

  // Classifies one page's dishes in order; the exported ones are kept.
  void addPage(std::vector<DishInfoDTO> dishes);

  // The paging stopped at a page that could not be read.
  void pageFailed();

  void finish();

  void exportSingleDish(DishInfoDTO dish);
  void exportSetMeal(const DishInfoDTO& dish);

 private:
  CatalogueCache& cache_;
  PendingTables& tables_;
  BaseDataMessages& messages_;

  TxtFile<DishDTO> dishes_;
  TxtFile<DishSetDTO> sets_;
  TxtFile<DishSetContentDTO> contents_;
  int single_count_ = 0;
  int set_count_ = 0;
  std::vector<DishInfoDTO> held_sets_;

  RejectionList required_methods_;
  RejectionList weighed_;
  RejectionList non_fixed_sets_;
  RejectionList multi_spec_;
  RejectionList no_category_;
  RejectionList single_codes_;
  RejectionList set_codes_;
  RejectionList child_codes_;
};

#endif  // TOLVANE_BASEDATA_EXPORT_DISH_EXPORT_H_
