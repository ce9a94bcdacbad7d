// Reporting sinks shared by every layer: assertion reports and calls with nothing to do here.
#pragma once

#include <functional>
#include <string>

// Reports a broken limit. Callers go on as their own rules say (most refuse the input).
void DebugAssert(const char* expression, const char* file, const char* function, int line);
// Reports a console call that has nothing to do on this platform.
void LogUnimplemented(const char* name);

namespace host {

struct ReportSink {
  std::function<void(const char* expression, const char* file, const char* function, int line)> assertion;
  std::function<void(const char* name)> unimplemented;
};

// Replaces the sinks (tests record through this); returns the previous ones.
ReportSink SetReportSink(ReportSink sink);
// When ZUBTOK_REPORT is set in the environment the default sinks print to stderr.
void InstallDefaultReportSink();

}  // namespace host

// Evaluates to the condition; a false condition is reported with its own text.
#define ZT_CHECK(cond) ((cond) ? true : (::DebugAssert(#cond, __FILE__, __func__, __LINE__), false))
// The same with the report text given separately (where the stated text differs from the code).
#define ZT_CHECK_TEXT(cond, text) ((cond) ? true : (::DebugAssert(text, __FILE__, __func__, __LINE__), false))
