// The runner's loopback HTTP server: serves the scenario's canned answers on 127.0.0.1 and a
// free port. Answers are held until the run's clock reaches their due time (arrival + delay),
// and the runner releases them between frames, so the game sees each answer in the same frame
// on every run. An unknown path answers 404.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenario.h"

namespace app {

class LoopbackServer {
 public:
  // `clock` gives the run's unscaled time (any thread).
  LoopbackServer(std::vector<HttpAnswer> answers, std::function<double()> clock);
  ~LoopbackServer();

  // Binds and starts serving; false with a reason when it cannot.
  bool Start(std::string* error);
  // "http://127.0.0.1:PORT"
  const std::string& baseUrl() const;
  // Lets every held answer whose due time is at or before `now` go out.
  void ReleaseDue(double now);
  // Answers held back (not yet released).
  size_t Held() const;
  // Releases everything and stops serving.
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
