// Engine log: levelled lines routed to one sink (stderr by default; the runner's trace).
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

namespace Log {
using Sink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink; an empty sink restores the default (stderr). Thread-safe.
void SetSink(Sink sink);
void Write(LogLevel level, const std::string& text);
inline void Info(const std::string& text) { Write(LogLevel::Info, text); }
inline void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
inline void Error(const std::string& text) { Write(LogLevel::Error, text); }
// An error-level line that reports how things go rather than a fault (a service's "ad loaded",
// "sign-in answered"): written as Error, and while the sink runs WritingDiagnostic() is true,
// so that a reader of the log (the runner's trace) can tell it from a fault.
void Diagnostic(const std::string& text);
bool WritingDiagnostic();
}  // namespace Log

}  // namespace engine
