#ifndef TOLVANE_BASEDATA_TXT_TABLE_H_
#define TOLVANE_BASEDATA_TXT_TABLE_H_

#include <exception>
#include <ostream>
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

// A table's file as it will be written, kept for writing later.
struct RenderedTable {
  std::filesystem::path path;
  std::wstring fileName;
  std::string content;  // LF-ended lines
  int rows = 0;

  // Replaces the file and logs the outcome, as TxtFile::finish does.
  bool write() const { return replaceTable(path, fileName, content, rows); }
};

// One base-data table: rows in order, each rendered in its fixed layout as it
// is added (a large table's records would cost many times its text), written
// as one file into the TXT folder when the table is finished (explicitly, or
// when it goes out of use other than by an exception), each row one CR LF
// line.
template <class T>
class TxtFile final : public ITxtFile {
 public:
  TxtFile() : ITxtFile(T::kFileName) {}
  explicit TxtFile(std::wstring file_name) : ITxtFile(std::move(file_name)) {}
  ~TxtFile() override {
    // A step cut short by an exception leaves the old file in place.
    if (!finished_ && std::uncaught_exceptions() <= uncaught_) finish();
  }
  TxtFile(const TxtFile&) = delete;
  TxtFile& operator=(const TxtFile&) = delete;

  void add(const T& row) {
    content_ += renderRow(encoder(), row);
    content_ += '\n';
    ++rows_;
  }
  int rowCount() const { return rows_; }

  // Writes the file once and logs "导出[...]成功，共[n]条数据" or the failure.
  bool finish() { return render().write(); }

  // The file this table would write now; the table then counts as finished
  // and writes nothing itself.
  RenderedTable render() {
    finished_ = true;
    return RenderedTable{path(), fileName(), std::move(content_), rows_};
  }

 protected:
  void writeContent(std::ostream& out) override { out << content_; }

 private:
  std::string content_;  // LF-ended lines
  int rows_ = 0;
  bool finished_ = false;
  int uncaught_ = std::uncaught_exceptions();
};

#endif  // TOLVANE_BASEDATA_TXT_TABLE_H_
