#ifndef TOLVANE_BASEDATA_EXPORT_PENDING_TABLES_H_
#define TOLVANE_BASEDATA_EXPORT_PENDING_TABLES_H_

#include <vector>

#include "basedata/txt_table.h"

// The catalogue tables of an export, rendered by its steps while the new
// catalogue is built aside and written only once it has been published: the
// files then never run ahead of the catalogue the handhelds are served from.
// Tables are written in the order the steps handed them over, each logging
// its own outcome; a step whose fetch failed hands over nothing, so its file
// keeps its old content.
class PendingTables {
 public:
  // Takes the table's file as it stands; the table itself writes nothing.
  template <class T>
  void add(TxtFile<T>& table) {
    tables_.push_back(table.render());
  }

  bool empty() const { return tables_.empty(); }

  // Writes every table in order and forgets them.
  void write();

 private:
  std::vector<RenderedTable> tables_;
};

#endif  // TOLVANE_BASEDATA_EXPORT_PENDING_TABLES_H_
