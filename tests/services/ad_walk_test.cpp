// The walk over a configured network list: where successive requests start (rotation) and
// which entries a run of failed attempts visits (fail-over), for each showing type.
#include "services/ads/ad_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Fields {
  int position = -1;
  int index = 0;
  int number = 0;
};

AdWalk Walk(Fields& f, ADSHOWINGTYPE type, int backup, int size) {
  return AdWalk{type, backup, size, f.position, f.index, f.number};
}

// `requests` rotation steps; each request's start index.
std::vector<int> Starts(ADSHOWINGTYPE type, int backup, int size, int requests) {
  Fields f;
  std::vector<int> out;
  for (int i = 0; i < requests; ++i) out.push_back(Walk(f, type, backup, size).Rotate());
  return out;
}

// The request number `request` of the run (from 1), then `failures` failed attempts: the index
// and attempt number of every attempt.
std::vector<std::pair<int, int>> Attempts(ADSHOWINGTYPE type, int backup, int size, int request,
                                          int failures) {
  Fields f;
  for (int i = 0; i < request; ++i) f.index = Walk(f, type, backup, size).Rotate();
  std::vector<std::pair<int, int>> out{{f.index, f.number}};
  for (int i = 0; i < failures; ++i) {
    int next = Walk(f, type, backup, size).FailOver();
    EXPECT_EQ(next, f.index);
    EXPECT_EQ(f.position, f.index) << "the rotation position follows the attempt";
    out.push_back({f.index, f.number});
  }
  return out;
}

using P = std::pair<int, int>;

TEST(AdWalkTest, RequestsStartWhereTheShowingTypeRotates) {
  // The loaded configuration: two rotation entries, then backups.
  EXPECT_EQ(Starts(ADSHOWINGTYPE::BACKUP_ROTATIONAL, 2, 4, 5), (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(Starts(ADSHOWINGTYPE::ROTATIONAL, 0, 4, 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  // NORMAL walks no rotation (its request always starts at 0, elsewhere).
  EXPECT_EQ(Starts(ADSHOWINGTYPE::NORMAL, 2, 4, 2), (std::vector<int>{-1, -1}));
  // An empty list still rotates to 0 (the request then finds the index out of range).
  EXPECT_EQ(Starts(ADSHOWINGTYPE::ROTATIONAL, 0, 0, 2), (std::vector<int>{0, 0}));
}

TEST(AdWalkTest, BackupRotationWalksTheRotationThenTheBackups) {
  // From index 0: 0, 1, then the backups 2, 3, wrapping to the start; attempt numbers 1..4.
  EXPECT_EQ(Attempts(ADSHOWINGTYPE::BACKUP_ROTATIONAL, 2, 4, 1, 6),
            (std::vector<P>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 1}, {1, 2}, {2, 3}}));
  // From index 1: the rotation wraps to 0 first, then the backups, then the whole list.
  std::vector<P> fromOne = Attempts(ADSHOWINGTYPE::BACKUP_ROTATIONAL, 2, 4, 2, 7);
  std::vector<int> indices;
  for (auto [i, n] : fromOne) indices.push_back(i);
  EXPECT_EQ(indices, (std::vector<int>{1, 0, 2, 3, 0, 1, 2, 3}));
}

TEST(AdWalkTest, OtherTypesMoveToTheNextIndexWrappingAtTheEnd) {
  std::vector<P> rotational = Attempts(ADSHOWINGTYPE::ROTATIONAL, 0, 4, 3, 3);
  EXPECT_EQ(rotational, (std::vector<P>{{2, 0}, {3, 0}, {0, 0}, {1, 0}}));
  Fields f;
  EXPECT_EQ(Walk(f, ADSHOWINGTYPE::NORMAL, 2, 3).FailOver(), 1);
  EXPECT_EQ(Walk(f, ADSHOWINGTYPE::NORMAL, 2, 3).FailOver(), 2);
  EXPECT_EQ(Walk(f, ADSHOWINGTYPE::NORMAL, 2, 3).FailOver(), 0);
}

}  // namespace
