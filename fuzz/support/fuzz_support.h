#ifndef TOLVANE_FUZZ_SUPPORT_FUZZ_SUPPORT_H_
#define TOLVANE_FUZZ_SUPPORT_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// What the fuzz programs share. Each program runs in a folder of its own (its
// program folder, where the product keeps TXT/, config/ and the like), so
// that programs running side by side leave each other's files alone.

// Prepares the process once: a log sink that formats every message and keeps
// none (so that the formatting of outside text runs too), and a registry file
// of the program's own, named by TOLVANE_REGISTRY, that does not exist until
// a program writes it.
void prepareFuzzProcess();

// The registry file TOLVANE_REGISTRY names.
std::filesystem::path fuzzRegistryFile();

// A folder beside the program for the files the product reads, created when
// missing.
std::filesystem::path scratchFolder();

// Replaces the whole content of `path` with `bytes`.
void writeScratchFile(const std::filesystem::path& path, std::string_view bytes);

// A broken promise of the product is a finding: the input is kept and the
// run stops, with `what` on standard error.
void expect(bool holds, const char* what);

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

#endif  // TOLVANE_FUZZ_SUPPORT_FUZZ_SUPPORT_H_
