/*
 * Helpers for an export's check messages: the code rule every exported record must pass, a list
 * gathering left-out record names, and the count message.
 */
#include "basedata/export/base_data_message.h"

#include <algorithm>

bool passesCodeRule(std::string_view code, std::size_t length) {
  // For length 4, "0012" passes, while "12" and "12a4" do not.
  return code.size() == length &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void RejectionList::add(std::string_view entry) {
  text_ += entry;
  text_ += "；";
}

void RejectionList::report(BaseDataMessages& messages, std::string_view heading) const {
  if (empty()) return;
  messages.push_back({BaseDataMessage::kNotExported, std::string(heading) + "\n" + text_});
}

void reportCount(BaseDataMessages& messages, int count, std::string_view what) {
  messages.push_back(
      {BaseDataMessage::kCount, "成功获取" + std::to_string(count) + std::string(what)});
}
