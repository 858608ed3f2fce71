#ifndef TOLVANE_BASEDATA_EXPORT_BASE_DATA_MESSAGE_H_
#define TOLVANE_BASEDATA_EXPORT_BASE_DATA_MESSAGE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One check message of an export, as the front end shows it.
struct BaseDataMessage {
  static constexpr int kNotExported = 0;  // a fetch failed, a setting is missing, records left out
  static constexpr int kIgnoredMethod = 1;  // a cooking method of an exported dish was ignored
  static constexpr int kCount = 2;          // how many records were exported

  int level = 0;
  std::string content;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("content", content);
    f("level", level);
  }
};

using BaseDataMessages = std::vector<BaseDataMessage>;

// A handheld code passes when it has exactly `length` bytes, all ASCII digits.
bool passesCodeRule(std::string_view code, std::size_t length);

// The records an export had to leave out: every entry followed by "；".
class RejectionList {
 public:
  void add(std::string_view entry);
  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }

  // Adds the level-0 message "<heading>\n<entries>" unless the list is empty.
  void report(BaseDataMessages& messages, std::string_view heading) const;

 private:
  std::string text_;
};

// "成功获取<count><what>" at the count level.
void reportCount(BaseDataMessages& messages, int count, std::string_view what);

#endif  // TOLVANE_BASEDATA_EXPORT_BASE_DATA_MESSAGE_H_
