#ifndef TOLVANE_BASEDATA_TXT_TABLE_H_
#define TOLVANE_BASEDATA_TXT_TABLE_H_

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "basedata/txt_rows.h"
#include "exchange/txt_file.h"

// Writes the whole file of a table from its LF-ended lines, each line ending
// in CR LF in the file; shared by every TxtFile. The file is replaced
// atomically, so the station software never loads half a table and a
// table that cannot be written keeps its old content. A table that another
// program holds open, so that it cannot be replaced (Windows), is written in
// place instead. Logs the outcome with the row count.
bool replaceTable(const std::filesystem::path& path, const std::wstring& file_name,
                  const std::string& content, int rows);

// One base-data table: rows collected in order, written as one file into the
// TXT folder when the table is finished (explicitly, or when it goes out of
// use), each row one CR LF line in its fixed layout.
template <class T>
class TxtFile final : public ITxtFile {
 public:
  TxtFile() : ITxtFile(T::kFileName) {}
  explicit TxtFile(std::wstring file_name) : ITxtFile(std::move(file_name)) {}
  ~TxtFile() override {
    if (!finished_) finish();
  }
  TxtFile(const TxtFile&) = delete;
  TxtFile& operator=(const TxtFile&) = delete;

  void add(T row) { rows_.push_back(std::move(row)); }
  const std::vector<T>& rows() const { return rows_; }

  // Writes the file once and logs "导出[...]成功，共[n]条数据" or the failure.
  bool finish() {
    finished_ = true;
    std::ostringstream content;
    writeContent(content);
    return replaceTable(path(), fileName(), content.str(), static_cast<int>(rows_.size()));
  }

 protected:
  void writeContent(std::ostream& out) override {
    for (const T& row : rows_) out << renderRow(encoder(), row) << '\n';
  }

 private:
  std::vector<T> rows_;
  bool finished_ = false;
};

#endif  // TOLVANE_BASEDATA_TXT_TABLE_H_
