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

// The code point of a character of one to four UTF-8 bytes.
char32_t codePointOf(const std::string& utf8) {
  if (utf8.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]) & 0x3Fu; };
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80 || utf8.size() < 2) return lead;
  if (lead < 0xE0) return ((lead & 0x1Fu) << 6) | byte(1);
  if (lead < 0xF0 || utf8.size() < 4) {
    return utf8.size() < 3 ? 0 : ((lead & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
  }
  return ((lead & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
}

// Whether terminals give the character two columns: the CJK ideographs,
// kana, hangul and the full-width forms. The rest of the double-byte code
// page (√, ⊙, Greek, box drawing, ...) is one column wide there.
bool isWideOnTerminals(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace

std::string screenLine(const std::string& ansi) {
  std::string text;
  std::size_t columns = 0;
  for (std::size_t i = 0; i < ansi.size();) {
    const bool doubleByte = static_cast<unsigned char>(ansi[i]) >= 0x80 && i + 1 < ansi.size();
    const std::size_t length = doubleByte ? 2 : 1;
    const std::string character = ansiToUtf8(ansi.substr(i, length));
    text += character;
    // The handheld gives a double-byte character two columns; so does the
    // screen here, with a blank where the terminal gives it one.
    if (doubleByte && !isWideOnTerminals(codePointOf(character))) text += ' ';
    columns += length;
    i += length;
  }
  if (columns < static_cast<std::size_t>(kScreenColumns))
    text.append(kScreenColumns - columns, ' ');
  return text;
}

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
  for (const std::string& line : answer.lines) out << "|" << screenLine(line) << "|\n";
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
