#include "basedata/txt_table.h"

#include <exception>

#include "common/atomic_file.h"
#include "common/log.h"
#include "common/text.h"
#include "platform/program.h"

bool replaceTable(const std::filesystem::path& path, const std::wstring& file_name,
                  const std::string& content, int rows) {
  std::string bytes;
  bytes.reserve(content.size() + static_cast<std::size_t>(rows) + 1);
  for (char c : content) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  bool written = false;
  try {
    std::filesystem::create_directories(path.parent_path());
    // Windows will not rename over a table that another program holds open,
    // such as the station software's download tool while it loads; writing
    // it in place through a shared open is what still works then.
    AtomicWrite outcome = replaceFileAtomically(path, bytes);
    written = outcome == AtomicWrite::Replaced ||
              (outcome == AtomicWrite::RenameRefused && platform::overwriteInPlace(path, bytes));
  } catch (const std::exception& e) {
    writeLog(kLogError, L"协议返回文件创建失败，e=%s", systemTextToUtf8(e.what()));
  }
  if (written) {
    writeLog(kLogSuccess, L"导出[%s]成功，共[%d]条数据", file_name, rows);
  } else {
    writeLog(kLogError, L"导出[%s]失败，文件可能被占用打开失败", file_name);
  }
  return written;
}
