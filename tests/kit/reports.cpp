/*
 * Collects reported assertions and unimplemented calls in one process-wide recorder.
 * InstallRecordingSinks routes the host's reports into it, and the sinks, Clear and the queries
 * take the same lock.
 */
#include "kit/reports.h"

#include <algorithm>

#include "HOST/base/report.h"

namespace kit {
namespace {
// Code that reads the vectors directly does not hold this lock, so it must not run beside
// reporting threads.
std::mutex g_mutex;
}

Reports& RecordedReports() {
  static Reports r;
  return r;
}

void Reports::Clear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  assertions.clear();
  unimplemented.clear();
}

bool Reports::HasAssertion(const std::string& text) const {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The whole expression text must match; a part of it is not found.
  return std::find(assertions.begin(), assertions.end(), text) != assertions.end();
}

bool Reports::HasUnimplemented(const std::string& name) const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::find(unimplemented.begin(), unimplemented.end(), name) != unimplemented.end();
}

void InstallRecordingSinks() {
  host::ReportSink sink;
  sink.assertion = [](const char* expression, const char*, const char*, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    RecordedReports().assertions.push_back(expression);
  };
  sink.unimplemented = [](const char* name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    RecordedReports().unimplemented.push_back(name);
  };
  host::SetReportSink(std::move(sink));
}

}  // namespace kit
