#include "SRCGAME/framework/services.h"

#include <set>
#include <string>

#include "HOST/base/report.h"
#include "SRCGAME/framework/task.h"

namespace {

// Main thread only, like every caller of the tables.
std::set<std::string>& Reported() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void serviceReportEmpty(const char* name) {
  if (Reported().insert(name).second) LogUnimplemented(name);
}

void serviceForgetReports() { Reported().clear(); }

void serviceEndEmptyTask(TaskRecord* task) { taskKill(task); }
