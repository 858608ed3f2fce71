/*
 * Converts wide text to UTF-8 and writes it to standard error; only the bytes member is filled.
 */
#include "platform/debug_output.h"

#include <unistd.h>

#include "common/text.h"

namespace platform {

void debugOutput(std::wstring_view text) {
  writeDebugOutput(prepareDebugOutput(text));
}

DebugOutputText prepareDebugOutput(std::wstring_view text) {
  return DebugOutputText{wideToUtf8(text), {}};
}

void writeDebugOutput(const DebugOutputText& text) {
  // One write per line keeps lines of concurrent threads whole.
  const char* data = text.bytes.data();
  std::size_t left = text.bytes.size();
  // Repeats over partial writes; a failed or zero-byte write drops the rest.
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, data, left);
    if (n <= 0) return;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace platform
