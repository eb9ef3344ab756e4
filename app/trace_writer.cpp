/*
 * Turns engine events and log messages into JSON lines under one mutex and passes each written
 * event on to the observer. Open has to succeed first, since events without an output are dropped.
 * Install routes both engine sinks into Write, which stamps the line with the clock last set and
 * applies the substitutions.
 */
#include "app/trace_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace app {

bool TraceWriter::Open(const std::string& path, std::string* error) {
  if (path.empty()) {
    out_ = stdout;
    return true;
  }
  out_ = std::fopen(path.c_str(), "wb");
  if (!out_) {
    if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  ownsFile_ = true;
  return true;
}

TraceWriter::~TraceWriter() {
  // The sinks capture `this`, so they are removed before the file is closed.
  Uninstall();
  if (out_) std::fflush(out_);
  if (ownsFile_ && out_) std::fclose(out_);
}

void TraceWriter::Install(bool echoLogs) {
  echo_ = echoLogs;
  engine::Trace::SetSink(
      [this](const std::string& ev, const nlohmann::json& fields) { Write(ev, fields); });
  engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
    nlohmann::json f = {{"level", engine::LogLevelName(level)}, {"text", text}};
    if (engine::Log::WritingDiagnostic()) f["diagnostic"] = true;
    Write("log", f);
    if (echo_) std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(level), text.c_str());
  });
}

void TraceWriter::Uninstall() {
  engine::Trace::SetSink({});
  engine::Log::SetSink({});
}

void TraceWriter::SetClock(double t, uint64_t frame) {
  t_ = t;
  frame_ = frame;
}

void TraceWriter::AddSubstitution(std::string text, std::string token) {
  std::lock_guard lock(m_);
  // An empty text would match at every position, and Substitute would insert tokens without end.
  if (!text.empty()) subs_.emplace_back(std::move(text), std::move(token));
}

void TraceWriter::SetObserver(std::function<void(const std::string&, const nlohmann::json&)> fn) {
  std::lock_guard lock(m_);
  observer_ = std::move(fn);
}

void TraceWriter::Substitute(nlohmann::ordered_json& j) const {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    bool changed = false;
    for (const auto& [text, token] : subs_) {
      // The search resumes behind the inserted token, so a token containing the text is not
      // expanded again.
      for (size_t at = s.find(text); at != std::string::npos;
           at = s.find(text, at + token.size())) {
        s.replace(at, text.size(), token);
        changed = true;
      }
    }
    if (changed) j = s;
  } else if (j.is_structured()) {
    for (auto& v : j) Substitute(v);
  }
}

// The lock is held through the observer call and is not recursive: an observer must not write, log
// through the installed sink or change the substitutions.
void TraceWriter::Write(const std::string& ev, const nlohmann::json& fields) {
  std::lock_guard lock(m_);
  if (!out_) return;
  nlohmann::ordered_json line;
  // Microseconds are plenty and keep the numbers short.
  line["t"] = std::round(t_.load() * 1e6) / 1e6;
  line["frame"] = frame_.load();
  line["ev"] = ev;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      if (it.key() == "t" || it.key() == "frame" || it.key() == "ev") continue;
      // Dumping and parsing converts the value to the ordered type; invalid UTF-8 is replaced
      // instead of throwing.
      line[it.key()] = nlohmann::ordered_json::parse(
          it.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  }
  Substitute(line);
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), out_);
  ++lines_;
  // The observer gets the fields as passed in, without the substitutions.
  if (observer_) observer_(ev, fields);
}

}  // namespace app
