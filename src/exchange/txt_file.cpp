/*
 * Finds the folder where the station software and the proxy exchange files, and builds each
 * station's request and response paths inside it. It also splits a station-written file into
 * lines, and writes proxy files through ITxtFile. Every path goes through txtFolder(), which works
 * out the folder under a mutex on first use unless setTxtFolder has set one. save asks the
 * subclass for its body through writeContent, turns each LF into CR LF, and only then opens and
 * writes the file in binary mode.
 */
#include "exchange/txt_file.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <sstream>
#include <system_error>

#include "common/log.h"
#include "common/text.h"
#include "platform/program.h"

namespace {

std::mutex g_folder_mutex;
std::filesystem::path g_folder;

// Text mode on the station software's side: LF becomes CR LF.
std::string toCrLf(const std::string& text) {
  std::string out;
  // The reserve guesses one added CR per 16 bytes plus two; it is only an estimate, and the string
  // grows if more line ends follow.
  out.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::filesystem::path txtFolder() {
  std::lock_guard lock(g_folder_mutex);
  // An empty path means the folder was never set, or was reset with an empty path, so it is worked
  // out again. A copy is returned, so no caller holds the lock.
  if (g_folder.empty()) g_folder = platform::programFolder() / "TXT";
  return g_folder;
}

void setTxtFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_folder_mutex);
  g_folder = folder;
}

std::string requestFileName(std::string_view station) {
  // For example, station "7" gives "T7.TXT"; responseFileName gives "R7.TXT".
  return "T" + std::string(station) + ".TXT";
}

std::string responseFileName(std::string_view station) {
  return "R" + std::string(station) + ".TXT";
}

std::filesystem::path requestFilePath(int station) {
  return txtFolder() / utf8ToPath(requestFileName(std::to_string(station)));
}

std::filesystem::path responseFilePath(int station) {
  return txtFolder() / utf8ToPath(responseFileName(std::to_string(station)));
}

std::vector<std::string> splitTxtLines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    // next skips past the LF; without one, the rest of the content is the last line and the loop
    // ends.
    std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // A CR is dropped only when an LF follows it. "A\r\nB\r" gives "A" and "B\r", and "A\n" gives
    // only "A", because start then equals the size.
    if (end < content.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

std::filesystem::path ITxtFile::path() const {
  return txtFolder() / utf8ToPath(wideToUtf8(file_name_));
}

bool ITxtFile::save() {
  try {
    const std::filesystem::path file = path();
    std::filesystem::create_directories(file.parent_path());
    // The content is made before the file is opened, so that a failure
    // making it neither leaves the handle open nor empties the old answer.
    std::ostringstream body;
    writeContent(body);
    const std::string bytes = toCrLf(body.str());
    // The mode is binary, so the CR LF pairs made above reach the file unchanged.
    std::FILE* out = platform::openFile(file, "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The close is checked too, because buffered bytes may fail only when they are flushed.
    const bool closed = std::fclose(out) == 0;
    return written && closed;
  } catch (const std::exception& e) {
    writeLog(kLogError, L"协议返回文件创建失败，e=%s", systemTextToUtf8(e.what()));
    return false;
  }
}
