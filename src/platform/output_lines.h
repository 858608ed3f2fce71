#ifndef TOLVANE_PLATFORM_OUTPUT_LINES_H_
#define TOLVANE_PLATFORM_OUTPUT_LINES_H_

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The lines of a child's output as its chunks arrive, for ChildProcess on
// either system: a line is given once its end has arrived, the last one
// without an end once the output has ended.
class OutputLines {
 public:
  void append(std::string_view chunk) { pending_.append(chunk); }
  void end() { ended_ = true; }

  // The next whole line without "\n" or "\r\n"; nothing when none is there.
  std::optional<std::string> take() {
    std::size_t end = pending_.find('\n');
    if (end == std::string::npos) {
      if (!ended_ || pending_.empty()) return std::nullopt;
      end = pending_.size();
    }
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end == pending_.size() ? end : end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  // The next whole line, calling fill(deadline) to wait for more output
  // until one is there, the output ends or the deadline passes.
  template <class Fill>
  std::optional<std::string> next(std::chrono::milliseconds limit, Fill fill) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (auto line = take()) return line;
      if (ended_ || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      fill(deadline);
    }
  }

  // True when the output has ended and every line was taken.
  bool exhausted() const { return ended_ && pending_.empty(); }
  bool ended() const { return ended_; }

 private:
  std::string pending_;
  bool ended_ = false;
};

}  // namespace platform

#endif  // TOLVANE_PLATFORM_OUTPUT_LINES_H_
