// Records what the reporting sinks are told, so a test can check that a refusal was reported.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace kit {

struct Reports {
  std::vector<std::string> assertions;     // expression texts
  std::vector<std::string> unimplemented;  // call names
  void Clear();
  bool HasAssertion(const std::string& text) const;
  bool HasUnimplemented(const std::string& name) const;
};

// The recorder the test main installs before every test (cleared at each test's start).
Reports& RecordedReports();
void InstallRecordingSinks();

}  // namespace kit
