#include "screen.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "commands.h"
#include "common/text.h"

namespace station {
namespace {

std::optional<std::vector<std::string>> readLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    std::size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = next;
  }
  return lines;
}

// The ten tables of the download tool with the fixed row length each must
// have (0: at most `limit` bytes).
struct Table {
  const char* name;
  std::size_t exact;
  std::size_t limit;
};

const Table kTables[] = {
    {"酒店名称.TXT", 20, 0},   {"基站.TXT", 0, 64},       {"点菜机.TXT", 0, 5},
    {"包房名称表.TXT", 0, 14}, {"菜品类别表.TXT", 0, 12}, {"客户要求表.TXT", 19, 0},
    {"菜品表.TXT", 100, 0},    {"菜品套餐表.TXT", 0, 22}, {"菜品套餐内容表.TXT", 32, 0},
    {"退菜理由表.TXT", 0, 22},
};

}  // namespace

std::optional<Answer> readAnswer(const std::filesystem::path& folder, int station) {
  auto lines = readLines(folder / cat("R", station, ".TXT"));
  if (!lines) return std::nullopt;
  Answer answer;
  if (!lines->empty()) {
    answer.header = lines->front();
    answer.lines.assign(lines->begin() + 1, lines->end());
  }
  return answer;
}

std::string renderScreen(int station, const Answer& answer) {
  std::ostringstream out;
  const std::string frame = "+" + std::string(kScreenColumns, '-') + "+";
  out << "R" << station << ".TXT " << ansiToUtf8(answer.header) << "\n" << frame << "\n";
  for (const std::string& line : answer.lines) {
    std::string text = ansiToUtf8(line);
    if (line.size() < static_cast<std::size_t>(kScreenColumns)) {
      text.append(kScreenColumns - line.size(), ' ');
    }
    out << "|" << text << "|\n";
  }
  out << frame << "\n";
  return out.str();
}

std::vector<std::string> checkBaseDataTables(const std::filesystem::path& folder) {
  std::vector<std::string> report;
  for (const Table& table : kTables) {
    auto lines = readLines(folder / utf8ToPath(table.name));
    if (!lines) {
      report.push_back(std::string(table.name) + " missing");
      continue;
    }
    std::string problem;
    for (std::size_t i = 0; i < lines->size() && problem.empty(); ++i) {
      std::size_t length = (*lines)[i].size();
      if ((table.exact && length != table.exact) || (table.limit && length > table.limit)) {
        problem = cat(" bad row ", i + 1, " (", length, " bytes)");
      }
    }
    report.push_back(
        cat(table.name, " ", lines->size(), " rows", problem.empty() ? " ok" : problem));
  }
  return report;
}

}  // namespace station
