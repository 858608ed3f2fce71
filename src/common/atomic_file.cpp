/*
 * Writes new content into a ".tmp" file beside the target and renames it over the target,
 * reporting whether the rename happened; the byte and bool variants all go through the stream
 * variant.
 */
#include "common/atomic_file.h"

#include <fstream>
#include <system_error>

AtomicWrite replaceFileAtomically(const std::filesystem::path& path,
                                  const std::function<void(std::ostream&)>& write) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  try {
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) return AtomicWrite::Failed;
      write(out);
      out.flush();
      // A stream error is thrown to share the catch below, which removes the temporary file.
      if (!out) throw std::ios_base::failure("write failed");
    }
  } catch (const std::exception&) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return AtomicWrite::Failed;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return AtomicWrite::Replaced;
  // The temporary file is removed so that a refused rename leaves no .tmp behind.
  std::filesystem::remove(temporary, error);
  return AtomicWrite::RenameRefused;
}

AtomicWrite replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  return replaceFileAtomically(path, [bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  return replaceFileAtomically(path, bytes) == AtomicWrite::Replaced;
}

bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream&)>& write) {
  return replaceFileAtomically(path, write) == AtomicWrite::Replaced;
}
