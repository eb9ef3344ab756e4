/*
 * Passes each line to the installed sink, or prints it to stderr when none is set, with one mutex
 * serialising writes and sink changes.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace {
// Built on first use, so static initialisers in other files can already log.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
}  // namespace

namespace Log {
void SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}
void Write(LogLevel level, const std::string& text) {
  // Stays held while the sink runs, so a sink must not call Write or SetSink itself.
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, text);
  } else {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
}

namespace {
// Per thread, so a line another thread writes meanwhile is not taken for a diagnostic.
thread_local bool t_diagnostic = false;
}  // namespace

void Diagnostic(const std::string& text) {
  t_diagnostic = true;
  Write(LogLevel::Error, text);
  t_diagnostic = false;
}
bool WritingDiagnostic() { return t_diagnostic; }
}  // namespace Log

}  // namespace engine
