/*
 * Keeps a last-in, first-out list of close actions: PushPage adds one when a page shows and
 * ClosePage removes one when a page closes. Pages reach the stack through the native bridge's
 * instance, a link that Awake makes; when Current finds no stack, PushPage only logs a warning.
 * ClosePage pops whatever is on top, so the page being closed has to be the top one.
 */
#include "services/bridge/stack_manager.h"

#include "services/bridge/pelmora_lib_handler.h"

std::shared_ptr<CallMethod> CallMethod::ForPage(engine::Component& page, Func action) {
  auto call = std::make_shared<CallMethod>();
  call->MethodType = ::MethodType::NONPARAMETERIZED;
  engine::Ref<engine::Component> owner(&page);
  const std::string name = engine::Describe(&page);
  // A raw pointer, because a shared_ptr held by the action's own `fun` would form a cycle and the
  // action would never be freed.
  CallMethod* self = call.get();
  call->fun = [owner, name, self, action = std::move(action)] {
    if (owner) return action();
    engine::Log::Error("Back key: " + name + " is gone; its close action is dropped");
    if (StackManager* stack = StackManager::Current(); stack && stack->IsTop(self)) stack->Pop();
  };
  return call;
}

CallMethod* StackManager::Top() const { return pages.empty() ? nullptr : pages.back().get(); }

// The null test matters on an empty stack, where Top() is nullptr too: without it a page's first
// PushPage, with `own` still null, would seem to be on top already and push nothing.
bool StackManager::IsTop(const CallMethod* action) const { return action && Top() == action; }

void StackManager::Push(std::shared_ptr<CallMethod> action) {
  if (action) pages.push_back(std::move(action));
}

void StackManager::Pop() {
  if (!pages.empty()) pages.pop_back();
}

StackManager* StackManager::Current() {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  return bridge ? bridge->StackManager.get() : nullptr;
}

void StackManager::PushPage(engine::Component& page, std::shared_ptr<CallMethod>& own,
                            CallMethod::Func close) {
  StackManager* stack = Current();
  if (!stack) {
    engine::Log::Warning(engine::Describe(&page) +
                         ": no back-key stack; the back key will not close it");
    return;
  }
  if (stack->IsTop(own.get())) return;
  own = CallMethod::ForPage(page, std::move(close));
  stack->Push(own);
}

void StackManager::ClosePage(engine::Component& page) {
  if (PelmoraLibHandler_Pelmora::Instance) {
    if (StackManager* stack = Current()) stack->Pop();
  }
  page.gameObject().SetActive(false);
}

void StackManager::Awake() {
  pages.clear();
  // The bridge is created before the stack (it sits earlier on the hub's object).
  if (PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get()) {
    bridge->StackManager = this;
  } else {
    engine::Log::Error(engine::Describe(this) +
                       ": no native bridge to register with; the back key will not see this stack");
  }
}

REGISTER_COMPONENT(StackManager);
