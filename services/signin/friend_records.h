// The records of the friends page: friends, app requests between them and the requests of one
// sender sorted by kind. Plain data named like the keys of the social network's graph answers
// for friends and app requests, so the JSON record reader fills them by field name. A new record
// holds nothing: its texts, records and lists are null until an answer fills them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/storage/list.h"  // nullable fields

struct FacebookApplication {
  std::optional<std::string> id, name, category, link;
  void Reflect(engine::Reflector& r) {
    r.f("id", id);
    r.f("name", name);
    r.f("category", category);
    r.f("link", link);
  }
};

struct User {
  std::optional<std::string> name, id;
  void Reflect(engine::Reflector& r) {
    r.f("name", name);
    r.f("id", id);
  }
};

// One request; `data` tells its kind: "ask", "give" or nothing.
struct AppRequest {
  std::optional<FacebookApplication> application;
  std::optional<std::string> created_time;
  std::optional<std::string> data;
  std::optional<User> from;
  std::optional<User> to;
  std::optional<std::string> id;
  std::optional<std::string> message;
  void Reflect(engine::Reflector& r) {
    r.f("application", application);
    r.f("created_time", created_time);
    r.f("data", data);
    r.f("from", from);
    r.f("to", to);
    r.f("id", id);
    r.f("message", message);
  }
};

struct AppRequests {
  std::optional<std::vector<AppRequest>> data;
  void Reflect(engine::Reflector& r) { r.f("data", data); }
};

struct FacebookFriends {
  std::optional<std::vector<User>> data;
  void Reflect(engine::Reflector& r) { r.f("data", data); }
};

struct AppRequestUser {
  std::optional<std::string> id;
  std::optional<std::vector<FacebookFriends>> apprequests;
  void Reflect(engine::Reflector& r) {
    r.f("id", id);
    r.f("apprequests", apprequests);
  }
};

struct AppRequestsByFriend {
  std::optional<std::vector<AppRequestUser>> friends;
  void Reflect(engine::Reflector& r) { r.f("friends", friends); }
};

// The requests of one sender, by kind (made by the sorting step with three empty lists).
struct AppRequestsAskGet {
  std::vector<AppRequest> asks, gives, empty;
};
