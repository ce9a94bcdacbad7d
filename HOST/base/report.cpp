/*
 * Holds one process-wide pair of report callbacks and routes assertion and unimplemented-call
 * reports to them. SetReportSink swaps the pair under a mutex; DebugAssert and LogUnimplemented
 * read it under the same mutex. An empty callback drops its report, which is the state until a
 * sink is installed.
 */
#include "HOST/base/report.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace host {
namespace {

std::mutex g_sinkMutex;
ReportSink g_sink;

}  // namespace

ReportSink SetReportSink(ReportSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  ReportSink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

void InstallDefaultReportSink() {
  if (!std::getenv("ZUBTOK_REPORT")) {
    SetReportSink({});
    return;
  }
  ReportSink sink;
  sink.assertion = [](const char* expression, const char* file, const char* function, int line) {
    std::fprintf(stderr, "assertion \"%s\" failed in %s (%s:%d)\n", expression, function, file, line);
  };
  sink.unimplemented = [](const char* name) { std::fprintf(stderr, "not implemented here: %s\n", name); };
  SetReportSink(std::move(sink));
}

}  // namespace host

void DebugAssert(const char* expression, const char* file, const char* function, int line) {
  std::function<void(const char*, const char*, const char*, int)> f;
  {
    std::lock_guard<std::mutex> lock(host::g_sinkMutex);
    // Copied under the lock and called after it is released, so a callback may itself report or
    // replace the sink without deadlocking.
    f = host::g_sink.assertion;
  }
  if (f) f(expression ? expression : "", file ? file : "", function ? function : "", line);
}

void LogUnimplemented(const char* name) {
  std::function<void(const char*)> f;
  {
    std::lock_guard<std::mutex> lock(host::g_sinkMutex);
    f = host::g_sink.unimplemented;
  }
  if (f) f(name ? name : "");
}
