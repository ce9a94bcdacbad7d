// A fresh task system per test, with tasks whose callbacks log what ran and run per-id actions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"

namespace tasktest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
inline std::map<TaskId, std::function<void(TaskRecord*)>>& OnExec() {
  static std::map<TaskId, std::function<void(TaskRecord*)>> m;
  return m;
}
inline std::map<TaskId, std::function<void(TaskRecord*)>>& OnDisplay() {
  static std::map<TaskId, std::function<void(TaskRecord*)>> m;
  return m;
}
// For each destroyed id: whether taskGet of it already answered null inside the destroy callback.
inline std::map<TaskId, bool>& FreeAtDestroy() {
  static std::map<TaskId, bool> m;
  return m;
}

inline void Exec(TaskRecord* t) {
  Log().push_back("x" + std::to_string(t->id));
  if (auto it = OnExec().find(t->id); it != OnExec().end()) it->second(t);
}
inline void Display(TaskRecord* t) {
  Log().push_back("d" + std::to_string(t->id));
  if (auto it = OnDisplay().find(t->id); it != OnDisplay().end()) it->second(t);
}
inline void Destroy(TaskRecord* t) {
  Log().push_back("~" + std::to_string(t->id));
  FreeAtDestroy()[t->id] = taskGet(t->id) == nullptr;
}

// A logging task of 16 bytes of own data.
inline TaskRecord* Make(TaskId id, TaskRecord* parent = nullptr, s32 flags = 0) {
  return taskCreate(parent, Exec, Display, nullptr, Destroy, sizeof(TaskRecord) + 16, id, flags);
}

// The log entries starting with the given letter, in order.
inline std::vector<std::string> Only(char kind) {
  std::vector<std::string> out;
  for (const auto& e : Log())
    if (!e.empty() && e[0] == kind) out.push_back(e);
  return out;
}

// Ids of a task's children in list order, checking the links on the way.
inline std::vector<TaskId> Children(const TaskRecord* parent) {
  std::vector<TaskId> ids;
  const TaskRecord* prev = nullptr;
  for (const TaskRecord* c = parent->child; c; c = c->next) {
    EXPECT_EQ(c->prev, prev) << "prev link of " << c->id;
    EXPECT_EQ(c->parent, parent) << "parent link of " << c->id;
    ids.push_back(c->id);
    prev = c;
  }
  return ids;
}

inline void Frame() {
  taskExecFrame();
  taskDisplayFrame();
}

class TaskTest : public testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    OnExec().clear();
    OnDisplay().clear();
    FreeAtDestroy().clear();
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    kpResetMatrixStack();
  }
  void TearDown() override {
    // Every pass leaves the matrix stack as it found it.
    EXPECT_EQ(kpMatrixStack().depth, 1);
    taskDestroyAll();
    OnExec().clear();
    OnDisplay().clear();
    EXPECT_EQ(blockPoolFreeCount(), kBlockCount) << "display entries not given back";
    blockPoolFree();
    taskHooks() = TaskHooks{};
    playerWarpOffset = Point3{};
  }
};

}  // namespace tasktest
