// The back-key stack: a page that opens pushes its close action (a CallMethod) and pops it when it
// closes; the device back key runs the action on top (the native bridge, which the stack
// registers with when created) and leaves removing it to the page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

// How a close action is called: with its text parameter, without argument, or with a scene
// object made for the call.
enum class MethodType { PARAMETERIZED = 0, NONPARAMETERIZED = 1, GAMEOBJECTPARAM = 2 };

// One close action.
class CallMethod {
 public:
  using Func = std::function<void()>;
  using Function = std::function<void(const std::string&)>;
  using FunctionGameObject = std::function<void(engine::GameObject*)>;

  std::string parameter;  // the argument of a PARAMETERIZED action
  ::MethodType MethodType = ::MethodType::NONPARAMETERIZED;
  Func fun;
  Function function;
  FunctionGameObject functionGameObject;

  // A NONPARAMETERIZED action running `action` while `page` lives. Once the page is gone (its
  // scene was unloaded while it was open) the action logs that and takes itself off the stack,
  // so that the back key reaches the pages below.
  static std::shared_ptr<CallMethod> ForPage(engine::Component& page, Func action);
};

class StackManager : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<CallMethod>> pages;  // the top is the last entry

  // The action on top, or nullptr when no page is open.
  CallMethod* Top() const;
  // Whether `action` is the one on top.
  bool IsTop(const CallMethod* action) const;
  void Push(std::shared_ptr<CallMethod> action);
  // Removes the top action, if any.
  void Pop();

  // The stack that the native bridge uses; nullptr without a bridge or a stack.
  static StackManager* Current();
  // A page being shown: unless its close action `own` is already on top, a new action running
  // `close` becomes `own` and is pushed.
  static void PushPage(engine::Component& page, std::shared_ptr<CallMethod>& own,
                       CallMethod::Func close);
  // A page being closed: the top action is popped (when the bridge exists) and the page's object
  // is switched off.
  static void ClosePage(engine::Component& page);

  void Awake() override;
};
