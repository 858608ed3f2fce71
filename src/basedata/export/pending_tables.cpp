/*
 * Writes the held tables in hand-over order, then empties the list.
 */
#include "basedata/export/pending_tables.h"

void PendingTables::write() {
  for (const RenderedTable& table : tables_) table.write();
  tables_.clear();
}
