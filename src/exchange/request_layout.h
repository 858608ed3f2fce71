#ifndef TOLVANE_EXCHANGE_REQUEST_LAYOUT_H_
#define TOLVANE_EXCHANGE_REQUEST_LAYOUT_H_

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/field.h"
#include "common/log.h"
#include "common/text.h"

// The fixed columns of a request record, written down once as a table and
// read, described and (in the stand-ins) written from that table alone:
//
//   const RecordLayout<OpenTableRequest>& OpenTableRequest::layout() {
//     static const RecordLayout<OpenTableRequest> layout{&kOpenTableLog, {
//         {"tableNumber", &OpenTableRequest::tableNumber, 0, 4, FieldTrim | FieldZeroPad},
//         ...}};
//     return layout;
//   }

// The two log lines of a record whose parse is announced: the data line
// before its fields are taken, and the exception that stopped it.
struct ProtocolLog {
  logfmt::Format<std::string> start;    // "...协议解析，data=%s"
  logfmt::Format<std::string> failure;  // "...协议解析异常, e=%s"
};

enum class ColumnUse {
  kRead,    // taken from the line
  kSecret,  // taken from the line; described as "***" unless empty
  kUnread,  // not in the line: stays empty, still described
};

// One field: where it sits in the data line and how it is taken out.
template <class Record>
struct RecordColumn {
  const char* name;
  std::string Record::*member;
  std::size_t start = 0;
  std::size_t length = 0;
  unsigned flags = 0;  // FieldFlags
  ColumnUse use = ColumnUse::kRead;
};

template <class Record>
struct RecordLayout {
  const ProtocolLog* log;  // null: the parse logs nothing
  std::vector<RecordColumn<Record>> columns;
};

// Takes every readable field of `layout` out of `line` into `record`. A
// field whose columns lie past the end of the line comes out empty (or short).
template <class Record>
void readColumns(Record& record, std::string_view line, const RecordLayout<Record>& layout) {
  for (const RecordColumn<Record>& column : layout.columns) {
    if (column.use == ColumnUse::kUnread) continue;
    record.*column.member = extractField(line, column.start, column.length, column.flags);
  }
}

// "name: value; " for every field in table order.
template <class Record>
void describeColumns(const Record& record, const RecordLayout<Record>& layout, std::string& out) {
  for (const RecordColumn<Record>& column : layout.columns) {
    const std::string& value = record.*column.member;
    out += column.name;
    out += ": ";
    out += column.use == ColumnUse::kSecret && !value.empty() ? "***" : value;
    out += "; ";
  }
}

// Runs `take` (which reads the fields) under the record's protocol log: the
// start line with `shown` (a data line as it stands in the file), and, when
// `take` throws, the failure line with the exception's message. What `take`
// stored before the exception stays.
template <class Take>
void readAnnounced(const ProtocolLog* log, std::string_view shown, Take&& take) {
  if (log == nullptr) {
    take();
    return;
  }
  // The conversion is the costly part; without a sink nobody reads it.
  if (logSink() != nullptr) writeLog(kLogSuccess, log->start, ansiToUtf8(shown));
  try {
    take();
  } catch (const std::exception& e) {
    writeLog(kLogError, log->failure, systemTextToUtf8(e.what()));
  }
}

// The parse of a record made of data line 1 alone.
template <class Record>
void parseFirstLine(Record& record, const std::vector<std::string>& lines,
                    const RecordLayout<Record>& layout) {
  if (lines.empty()) return;
  readAnnounced(layout.log, lines.front(), [&] { readColumns(record, lines.front(), layout); });
}

template <class Record>
std::string describeRecord(const Record& record, const RecordLayout<Record>& layout) {
  std::string out;
  describeColumns(record, layout, out);
  return out;
}

#endif  // TOLVANE_EXCHANGE_REQUEST_LAYOUT_H_
