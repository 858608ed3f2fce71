/*
 * Builds and writes the request file a handheld's station hands over: requestBytes converts the
 * UTF-8 header and lines to the ANSI code page, ansiRequestBytes joins them, and writeRequestBytes
 * stores the bytes whole as T<station>.TXT in the folder.
 */
#include "request_writer.h"

#include <fstream>
#include <system_error>

#include "commands.h"
#include "common/text.h"

namespace station {

std::string ansiRequestBytes(const std::string& header, const std::vector<std::string>& lines) {
  // The header gets its CR LF too, so with no lines the result is just the header and CR LF.
  std::string bytes = header + "\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string requestBytes(const std::string& header, const std::vector<std::string>& lines) {
  std::vector<std::string> ansi;
  for (const std::string& line : lines) ansi.push_back(utf8ToAnsi(line));
  return ansiRequestBytes(utf8ToAnsi(header), ansi);
}

bool writeRequestFile(const std::filesystem::path& folder, int station, const std::string& header,
                      const std::vector<std::string>& lines) {
  return writeRequestBytes(folder, station, requestBytes(header, lines));
}

bool writeRequestBytes(const std::filesystem::path& folder, int station, const std::string& bytes) {
  std::error_code ec;
  // A failure here is not returned; if the folder is really missing, the open below fails and
  // false is returned.
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(folder / cat("T", station, ".TXT"), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace station
