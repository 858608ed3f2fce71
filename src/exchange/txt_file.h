#ifndef TOLVANE_EXCHANGE_TXT_FILE_H_
#define TOLVANE_EXCHANGE_TXT_FILE_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/txt_encoder.h"

// The TXT folder beside the program, where the station software and the
// proxy exchange their files. Worked out once and kept.
std::filesystem::path txtFolder();
// Points every TXT path of this process elsewhere (tests); an empty path goes
// back to the folder beside the program. Set before any file is read or
// written, not while requests run.
void setTxtFolder(const std::filesystem::path& folder);

// The exchange files of base station `station`: the station software's
// request T<station>.TXT and the proxy's answer R<station>.TXT. The export
// names stations by their ids, so any id makes a name; whether it is a safe
// one is the caller's to decide.
std::string requestFileName(std::string_view station);
std::string responseFileName(std::string_view station);
std::filesystem::path requestFilePath(int station);
std::filesystem::path responseFilePath(int station);

// The lines of an exchange file as the station software writes them: LF ends
// a line and a CR just before it belongs to the line end; a final LF makes no
// empty last line, and a last line without LF still counts.
std::vector<std::string> splitTxtLines(std::string_view content);

// Base of every file the proxy writes into the TXT folder: responses, the
// base-data tables and simulated request files.
class ITxtFile {
 public:
  explicit ITxtFile(std::wstring file_name) : file_name_(std::move(file_name)) {}
  virtual ~ITxtFile() = default;

  std::wstring fileName() const { return file_name_; }
  std::filesystem::path path() const;

  // Writes the file in text mode: every LF that writeContent puts out ends up
  // as CR LF. True when the file was written; a file that cannot be opened
  // gives false silently, any other failure is logged.
  bool save();

 protected:
  // Writes the body; lines end in a plain LF.
  virtual void writeContent(std::ostream& out) = 0;

  const TxtEncoder& encoder() const { return encoder_; }

  std::wstring file_name_;
  TxtEncoder encoder_;
};

#endif  // TOLVANE_EXCHANGE_TXT_FILE_H_
