/*
 * Exports four catalogue lists (tables, dish categories, cooking methods, return reasons) into the
 * cache and into download tables. Each runs exportCoded with its code length and duplicate rule,
 * reports the count and the rejected names, then hands its filled table to the pending set. A
 * record rejected for its code or as a duplicate reaches neither the cache nor the table.
 */
#include "basedata/export/catalogue_export.h"

#include <set>
#include <string>

#include "basedata/txt_table.h"

namespace {

// What one catalogue list's records have in common: a handheld code of a
// fixed length, a name to list a left-out record by, and a table row.
struct Scheme {
  std::size_t codeLength;
  // When false, a repeated code is put again, replacing the earlier record in the cache, while
  // both rows still go into the table.
  bool firstCodeWins;  // later records of a code are reported as duplicates
};

// Puts every record that passes into the cache and the table; returns how
// many did.
template <class Record, class Row, class CodeOf, class NameOf, class RowOf>
int exportCoded(const std::vector<Record>& records, Scheme scheme, CodeOf code_of, NameOf name_of,
                RowOf row_of, TxtFile<Row>& table, CatalogueCache& cache, RejectionList& invalid,
                RejectionList& duplicate) {
  // Filled only when firstCodeWins, since && skips the insert otherwise; an invalid code never
  // enters it, so a bad record cannot make a later valid one a duplicate.
  std::set<std::string> seen;
  int count = 0;
  for (const Record& record : records) {
    // The code lambdas return const std::string& explicitly, so this reference binds to the
    // record's field rather than to a destroyed temporary.
    const std::string& code = code_of(record);
    if (!passesCodeRule(code, scheme.codeLength)) {
      invalid.add(name_of(record));
    } else if (scheme.firstCodeWins && !seen.insert(code).second) {
      duplicate.add(name_of(record));
    } else {
      cache.put(code, record);
      table.add(row_of(record));
      ++count;
    }
  }
  return count;
}

}  // namespace

void exportTableList(const std::vector<TableInfoDTO>& tables, CatalogueCache& cache,
                     PendingTables& pending, BaseDataMessages& messages) {
  TxtFile<RoomNameDTO> table;
  RejectionList invalid, unused;
  // Tables keep every repeat, so the duplicate list is only there for the signature and is never
  // reported; two tables coded "0101" give two rows, and the cache keeps the later.
  int count = exportCoded(
      tables, {4, false}, [](const TableInfoDTO& t) -> const std::string& { return t.customCode; },
      [](const TableInfoDTO& t) { return t.tableName; },
      [](const TableInfoDTO& t) {
        return RoomNameDTO{t.customCode, t.tableName};
      },
      table, cache, invalid, unused);
  reportCount(messages, count, "条桌台数据");
  invalid.report(messages, "以下桌台编码配置不正确（需要是长度为4位的数字），无法下载到基站：");
  pending.add(table);
}

void exportCategoryList(const std::vector<CookbookContentDTO>& categories, CatalogueCache& cache,
                        PendingTables& pending, BaseDataMessages& messages) {
  TxtFile<DishTypeDTO> table;
  RejectionList invalid, duplicate;
  // Categories need two digits and the first code wins: records coded "01", "01" and "1" give one
  // stored, one duplicate and one invalid, a count of 1.
  int count = exportCoded(
      categories, {2, true},
      [](const CookbookContentDTO& c) -> const std::string& {
        return c.cookbookCategory.customCode;
      },
      [](const CookbookContentDTO& c) { return c.cookbookCategory.categoryName; },
      [](const CookbookContentDTO& c) {
        return DishTypeDTO{c.cookbookCategory.customCode, c.cookbookCategory.categoryName};
      },
      table, cache, invalid, duplicate);
  reportCount(messages, count, "条菜品类别数据");
  invalid.report(messages, "以下菜品类别编码配置不正确（需要是长度为2位的数字），无法下载到基站：");
  duplicate.report(messages, "以下菜品类别编码配置重复，无法下载到基站：");
  pending.add(table);
}

void exportCookingMethodList(const std::vector<CookingMethodStockDTO>& methods,
                             CatalogueCache& cache, PendingTables& pending,
                             BaseDataMessages& messages) {
  TxtFile<CustomerRequestDTO> table;
  RejectionList invalid, duplicate;
  // Cooking methods need three digits; the row's third field stays empty.
  int count = exportCoded(
      methods, {3, true},
      [](const CookingMethodStockDTO& m) -> const std::string& { return m.customCode; },
      [](const CookingMethodStockDTO& m) { return m.cookingMethodName; },
      [](const CookingMethodStockDTO& m) {
        return CustomerRequestDTO{m.customCode, m.cookingMethodName, ""};
      },
      table, cache, invalid, duplicate);
  reportCount(messages, count, "条客户要求（做法）数据");
  invalid.report(messages, "以下菜品做法编码配置不正确（需要是长度为3位的数字），无法下载到基站：");
  duplicate.report(messages, "以下菜品做法编码配置重复，无法下载到基站：");
  pending.add(table);
}

void exportReasonList(const std::vector<LSTcpReasonConfigResponseDTO>& reasons,
                      CatalogueCache& cache, PendingTables& pending, BaseDataMessages& messages) {
  TxtFile<DishReturnReasonDTO> table;
  RejectionList invalid, unused;
  // Return reasons are keyed by noteCode and, like tables, keep repeated codes.
  int count = exportCoded(
      reasons, {2, false},
      [](const LSTcpReasonConfigResponseDTO& r) -> const std::string& { return r.noteCode; },
      [](const LSTcpReasonConfigResponseDTO& r) { return r.content; },
      [](const LSTcpReasonConfigResponseDTO& r) {
        return DishReturnReasonDTO{r.noteCode, r.content};
      },
      table, cache, invalid, unused);
  reportCount(messages, count, "条退菜理由数据");
  invalid.report(messages, "以下退菜理由编码配置不正确（需要是长度为2位的数字），无法下载到基站：");
  pending.add(table);
}
