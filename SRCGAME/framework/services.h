// The entries of the service tables: the calls the game framework makes into the game subsystems above it
// (characters, stages, enemies, stage play, front end, edition menus). The framework may not include those
// subsystems, so each of them fills its entries at start-up, through one install call made by the
// program's entry before the game main runs.
//
// An entry that nobody filled is empty: called, it reports its name once to LogUnimplemented and answers
// 0 or null. An empty exec callback of a task also deletes its task, so that code waiting for the task to
// go does not wait forever. Assigning null empties an entry again.
#pragma once

#include <cstddef>
#include <type_traits>

#include "HOST/base/types.h"

struct TaskRecord;

// An entry's name as a template argument.
template <size_t N>
struct ServiceName {
  char text[N];
  constexpr ServiceName(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// The first call of an empty entry reports its name; later ones do not.
void serviceReportEmpty(const char* name);
// Forgets which empty entries were reported (tests start over with it).
void serviceForgetReports();
// What an empty task exec does besides reporting: deletes the task.
void serviceEndEmptyTask(TaskRecord* task);

template <ServiceName Name, class Signature, bool EndsTask = false>
class ServiceEntry;

template <ServiceName Name, class R, class... A, bool EndsTask>
class ServiceEntry<Name, R(A...), EndsTask> {
 public:
  using Function = R (*)(A...);

  ServiceEntry& operator=(Function function) {
    function_ = function ? function : &Empty;
    return *this;
  }
  R operator()(A... arguments) const { return function_(arguments...); }
  operator Function() const { return function_; }
  bool filled() const { return function_ != &Empty; }
  static constexpr const char* name() { return Name.text; }

  static R Empty(A... arguments) {
    serviceReportEmpty(Name.text);
    if constexpr (EndsTask) serviceEndEmptyTask(arguments...);
    if constexpr (!std::is_void_v<R>) return R{};
  }

 private:
  Function function_ = &Empty;
};

// The exec callback of another subsystem's task.
template <ServiceName Name>
using ServiceTaskExec = ServiceEntry<Name, void(TaskRecord*), true>;
