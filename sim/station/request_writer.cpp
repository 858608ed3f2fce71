#include "request_writer.h"

#include <fstream>
#include <system_error>

#include "commands.h"
#include "common/text.h"

namespace station {

std::string requestBytes(const std::string& header, const std::vector<std::string>& lines) {
  std::string bytes = utf8ToAnsi(header) + "\r\n";
  for (const std::string& line : lines) bytes += utf8ToAnsi(line) + "\r\n";
  return bytes;
}

bool writeRequestFile(const std::filesystem::path& folder, int station, const std::string& header,
                      const std::vector<std::string>& lines) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(folder / cat("T", station, ".TXT"), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string bytes = requestBytes(header, lines);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace station
