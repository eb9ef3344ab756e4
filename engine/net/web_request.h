// HTTP GET for text, textures and downloads to disk, run on a small pool of worker threads.
//
// URLs: "http://" and "https://" (redirects followed); "file://" + path reads a local file;
// "jar:file://" + app data path + "!/assets/" + name reads `name` inside the packaged data
// folder set with SetPackagedDataPath (the data path inside the URL is not used to find it).
//
// Only loopback hosts are reached unless SetLoopbackOnly(false) (host_policy.h); any other host
// fails at once as offline does.
//
// A started request runs to its end even when its handle is dropped. Poll isDone() each frame
// or `co_await request;` in a routine; Dispose() aborts it. Every finished request is reported
// to the trace as an "http" event with its url and its status or error.
//
// Every request is bounded: its answer by a number of bytes (in memory or in the downloaded
// file) and its time by a time-out on the engine's unscaled clock, checked at the start of each
// frame, so that a late answer ends in the same frame on every run of the runner. Requests are
// started on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/render/texture.h"

namespace engine::net {

// So that `co_await request;` finds the engine's awaiter from any namespace.
using engine::operator co_await;

struct RequestOptions {
  // Seconds of unscaled time the whole request may take; 0: DefaultTimeout(). Past it the
  // request ends as a connection error ("Timed out ...").
  float timeoutSeconds = 0;
  // Most bytes of the answer: the body kept in memory (text, texture) or the file a download
  // writes; a larger answer is a data processing error.
  size_t maxBytes = 16u << 20;
  int64_t maxPixels = 4096 * 4096;  // texture results
};

// The time-out of requests whose options name none: 30 s unless set (tests set a short one).
// Back to 30 s at Runtime::Reset.
inline constexpr float kDefaultTimeoutSeconds = 30;
void SetDefaultTimeout(float seconds);
float DefaultTimeout();

enum class Result {
  InProgress,
  Success,
  ConnectionError,      // no answer: no network or offline, time-out, abort, unreadable local file
  ProtocolError,        // an answer with an HTTP error status (400 and up)
  DataProcessingError,  // body over the limit, undecodable image, download file not written
};

class WebRequest {
 public:
  struct State;
  explicit WebRequest(std::shared_ptr<State> s) : s_(std::move(s)) {}

  const std::string& url() const;
  bool isDone() const;
  // The accessors below read empty (Result::InProgress) until isDone() is true.
  Result result() const;
  bool isNetworkError() const { return result() == Result::ConnectionError; }
  bool isHttpError() const { return result() == Result::ProtocolError; }
  // Why the request failed, also for an HTTP error status; empty on success.
  const std::string& error() const;
  // The final answer's HTTP status (200 for a local file read); 0 when none arrived.
  long responseCode() const;
  // The body of a text request, also with an HTTP error status.
  const std::string& text() const;
  // The image of a texture request; null unless it succeeded.
  std::shared_ptr<Texture2D> texture() const;
  // Aborts an unfinished request: it is done at once with a connection error, and a download
  // keeps the old file and calls no callback. Does nothing to a finished request.
  void Dispose();

 private:
  std::shared_ptr<State> s_;
};

std::shared_ptr<WebRequest> GetText(const std::string& url, const RequestOptions& opt = {});
std::shared_ptr<WebRequest> GetTexture(const std::string& url, const RequestOptions& opt = {});

// Downloads to `path` through a temporary file in the same folder, renamed over `path` only on
// success; on any failure (an HTTP error status, an answer over `maxBytes`, a time-out
// included) the old file stays and the temporary is removed. `done` runs once the request is
// done (not after Dispose): on the worker thread, or on the main thread for a time-out.
using DownloadDone = std::function<void(const WebRequest&)>;
std::shared_ptr<WebRequest> Download(const std::string& url, const std::string& path,
                                     DownloadDone done = {}, const RequestOptions& opt = {});

// Offline: every http(s) request fails with a connection error, as with no network; local
// file reads still work. A setting of the run, kept across Runtime::Reset.
void SetOffline(bool offline);
bool IsOffline();

// The folder that "jar:file://...!/assets/" names are read from (the app's data folder).
void SetPackagedDataPath(const std::string& folder);
std::string PackagedDataPath();

// Aborts every unfinished request (also done by Runtime::Reset).
void AbortAll();

// Requests started and not yet ended (their completion and trace report included), how many of
// them wait for a free worker, and the number of workers. The runner waits between frames until
// the network has settled, so that completions land in the same frame on every run.
struct Activity {
  size_t unfinished = 0;
  size_t waiting = 0;
  size_t workers = 0;
  size_t held = 0;  // finished and held (HoldCompletions)
};
Activity CurrentActivity();

// Held completions (the runner): while on, a request whose transfer has ended keeps its result
// back (isDone() stays false, no trace report, no callback) until ReleaseCompletion(id) lets
// it go; so each run sees every completion between the same frames, in request order.
void HoldCompletions(bool hold);
// The ids of held requests, in request order.
std::vector<uint64_t> HeldCompletions();
// Publishes a held request's result and runs its report and callback on its worker; returns
// when they are done.
void ReleaseCompletion(uint64_t id);

}  // namespace engine::net
