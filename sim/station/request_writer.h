#ifndef TOLVANE_SIM_STATION_REQUEST_WRITER_H_
#define TOLVANE_SIM_STATION_REQUEST_WRITER_H_

#include <filesystem>
#include <string>
#include <vector>

namespace station {

// The bytes of a request file: the header and the data lines (UTF-8 as
// typed) in the ANSI code page, every line ending in CR LF.
std::string requestBytes(const std::string& header, const std::vector<std::string>& lines);

// The same for a header and data lines already in the ANSI code page.
std::string ansiRequestBytes(const std::string& header, const std::vector<std::string>& lines);

// Writes <folder>/T<n>.TXT whole. False when it cannot be written.
bool writeRequestFile(const std::filesystem::path& folder, int station, const std::string& header,
                      const std::vector<std::string>& lines);
bool writeRequestBytes(const std::filesystem::path& folder, int station, const std::string& bytes);

}  // namespace station

#endif  // TOLVANE_SIM_STATION_REQUEST_WRITER_H_
