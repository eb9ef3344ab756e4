#include "services/ads/ad_walk.h"

int AdWalk::Rotate() {
  if (type != ADSHOWINGTYPE::ROTATIONAL && type != ADSHOWINGTYPE::BACKUP_ROTATIONAL) return -1;
  ++position;
  if (type == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
    attemptNumber = 1;
    if (position >= backupCount) position = 0;
  }
  if (position >= listSize) position = 0;
  return position;
}

int AdWalk::FailOver() {
  ++attemptIndex;
  if (type == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
    // The first B attempts wrap within the rotation entries; then the backups from index B on.
    if (attemptIndex == backupCount && attemptNumber < backupCount) {
      attemptIndex = 0;
    } else if (attemptNumber == backupCount) {
      attemptIndex = backupCount;
    }
    attemptNumber = attemptNumber == listSize ? 1 : attemptNumber + 1;
  }
  if (attemptIndex >= listSize) attemptIndex = 0;
  position = attemptIndex;
  return attemptIndex;
}
