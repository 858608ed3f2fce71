#ifndef TOLVANE_COMMON_ATOMIC_FILE_H_
#define TOLVANE_COMMON_ATOMIC_FILE_H_

#include <filesystem>
#include <string_view>

// Replaces a file's whole content so that a reader or a crash sees either the
// old content or the new, never a mix: the bytes go to a temporary file
// beside it, which is then renamed over it. On failure the old file is
// untouched and the temporary file is removed. Never throws.
//
// RenameRefused: the new content was complete, but the system would not
// rename it over the file. On Windows that is above all a file that another
// program holds open, which a caller may still write in place.
enum class AtomicWrite { Replaced, RenameRefused, Failed };
AtomicWrite replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// True when replaced.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

#endif  // TOLVANE_COMMON_ATOMIC_FILE_H_
