// How the hub walks a configured list of ad networks for one ad kind (interstitial or rewarded
// video): the rotation step that picks where a new request starts, and the fail-over that picks
// the next attempt after a failed one. Both kinds share these rules; each passes its own fields.
#pragma once

#include "services/config/ads.h"

// One ad kind's view of its walk: the configured rule and the hub's fields for that kind.
struct AdWalk {
  ADSHOWINGTYPE type;  // the showing type T
  int backupCount;    // B: under BACKUP_ROTATIONAL the first B entries rotate, the rest are backups
  int listSize;       // N
  int& position;      // P: the rotation position (a process-wide static of the hub)
  int& attemptIndex;  // I: the list index of the current attempt
  int& attemptNumber;  // G: the attempt number of the current request, from 1

  // The rotation step of a new request: moves the position on and returns the index to request,
  // or -1 when the showing type walks no list. Runs whatever state the ad kind is in.
  int Rotate();
  // After a failed attempt: moves to the next attempt and returns its index (also the new
  // rotation position).
  int FailOver();
};
