/*
 * Sets up each fuzz process once: log messages are counted and dropped, and the registry variable
 * points to a file in a scratch folder beside the program. A broken promise, or a scratch file
 * that cannot be written, ends the run with a message on standard error.
 */
#include "support/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "common/log.h"
#include "platform/program.h"

namespace {

class DiscardingSink final : public LogSink {
 public:
  // Only a running count of characters is kept, so no message text builds up over a long run.
  void write(int, std::wstring_view message) override { characters_ += message.size(); }

 private:
  std::size_t characters_ = 0;
};

}  // namespace

void prepareFuzzProcess() {
  // The static initializer runs this lambda once per process. Calling prepareFuzzProcess from
  // every input therefore costs nothing after the first call.
  static const bool prepared = [] {
    static DiscardingSink sink;
    setLogSink(&sink);
    // The old registry file is removed before the variable is set, so each process starts with no
    // registry.
    std::filesystem::remove(fuzzRegistryFile());
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", fuzzRegistryFile().string());
    return true;
  }();
  (void)prepared;
}

std::filesystem::path fuzzRegistryFile() {
  return scratchFolder() / "registry.json";
}

std::filesystem::path scratchFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = platform::programFolder() / "scratch";
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

void writeScratchFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

void expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: broken: %s\n", what);
  std::abort();
}
