// The seed-corpus writer: each target's seeds are written by one function, registered under the target's
// name with ZT_FUZZ_SEEDS(name) in a file of this folder, from the tests/kit writers (so the seeds are
// the files the program reads). fuzz_seeds OUT [TARGET...] writes OUT/<target>/<seed name>.
#pragma once

#include <map>
#include <string>

#include "common/fuzz_input.h"

namespace fuzz {

class Seeds {
 public:
  void Add(const std::string& name, const Bytes& bytes) { files_[name] = bytes; }
  const std::map<std::string, Bytes>& files() const { return files_; }

 private:
  std::map<std::string, Bytes> files_;
};

using SeedWriter = void (*)(Seeds& out);
std::map<std::string, SeedWriter>& SeedWriters();

struct SeedRegistration {
  SeedRegistration(const char* target, SeedWriter writer) { SeedWriters()[target] = writer; }
};

}  // namespace fuzz

#define ZT_FUZZ_SEEDS(target)                                                                            \
  static void ZtFuzzSeeds_##target(::fuzz::Seeds& out);                                                  \
  static const ::fuzz::SeedRegistration ztFuzzSeedsRegistration_##target(#target, ZtFuzzSeeds_##target); \
  static void ZtFuzzSeeds_##target(::fuzz::Seeds& out)
