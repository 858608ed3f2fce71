// Stands in for the station software in the main window's tests: copied under
// the station software's names, it appends the name it was started under and
// its arguments as one line to the file that TOLVANE_STARTED_LOG names.
#include <fstream>
#include <string>

#include "common/text.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  std::string line = pathToUtf8(platform::programPath().filename());
  for (int i = 1; i < argc; ++i) line += " " + std::string(argv[i]);
  std::ofstream out(utf8ToPath(platform::environmentVariable("TOLVANE_STARTED_LOG")),
                    std::ios::binary | std::ios::app);
  out << line << "\n";
  return out ? 0 : 1;
}
