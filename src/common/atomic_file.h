#ifndef TOLVANE_COMMON_ATOMIC_FILE_H_
#define TOLVANE_COMMON_ATOMIC_FILE_H_

#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

// Replaces a file's whole content so that a reader or a crash sees either the
// old content or the new, never a mix: the content goes to a temporary file
// beside it, which is then renamed over it. On failure the old file is
// untouched and the temporary file is removed. Never throws.
//
// RenameRefused: the new content was complete, but the system would not
// rename it over the file. On Windows that is above all a file that another
// program holds open, which a caller may still write in place.
enum class AtomicWrite { Replaced, RenameRefused, Failed };
AtomicWrite replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same with the content written piece by piece into the temporary file,
// for content too large to be held whole. An exception out of `write` fails
// the replacement like a failed write; it is not passed on.
AtomicWrite replaceFileAtomically(const std::filesystem::path& path,
                                  const std::function<void(std::ostream&)>& write);

// True when replaced.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream&)>& write);

#endif  // TOLVANE_COMMON_ATOMIC_FILE_H_
