/*
 * Keeps the single installed log sink in an atomic pointer; emitLog drops each message while none
 * is installed.
 */
#include "common/log.h"

#include <atomic>

namespace {
std::atomic<LogSink*> g_sink{nullptr};
}  // namespace

void setLogSink(LogSink* sink) {
  g_sink.store(sink, std::memory_order_release);
}

LogSink* logSink() {
  return g_sink.load(std::memory_order_acquire);
}

void emitLog(int level, std::wstring_view message) {
  if (LogSink* sink = logSink()) sink->write(level, message);
}
