// What a recording link-time wrap notes: its switch and the calls it saw, as texts.
#pragma once

#include <string>
#include <vector>

struct CallLog {
  bool active = false;
  std::vector<std::string> calls;
  // The calls whose text starts with the prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }
};
