/*
 * Writes the registered seeds to disk, one folder per target. The registrations fill a shared map
 * of writers during static initialization, before main reads it. Main takes the targets named on
 * the command line, or the whole map when none is named, and each writer fills a set in memory
 * that then replaces the target's folder. A failed write, an empty set or an unknown target makes
 * the exit status 1.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "seeds/seeds.h"

namespace fuzz {

// The map is a function-local static, built on first use, because registrations in other source
// files may run in any order before main.
std::map<std::string, SeedWriter>& SeedWriters() {
  static std::map<std::string, SeedWriter> writers;
  return writers;
}

}  // namespace fuzz

namespace {

bool WriteTarget(const std::filesystem::path& out, const std::string& target, fuzz::SeedWriter writer) {
  fuzz::Seeds seeds;
  writer(seeds);
  const std::filesystem::path folder = out / target;
  std::error_code ec;
  // The old folder goes first, so seeds since renamed or dropped do not linger; the error code
  // keeps a failed removal from throwing.
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds.files()) {
    std::ofstream f(folder / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (folder / name).c_str());
      return false;
    }
  }
  if (seeds.files().empty()) {
    std::fprintf(stderr, "fuzz_seeds: target %s has no seeds\n", target.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT [TARGET...]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const auto& writers = fuzz::SeedWriters();
  bool ok = true;
  if (argc == 2) {
    // The call stands left of &&, so a target is still written after an earlier one has failed.
    for (const auto& [target, writer] : writers) ok = WriteTarget(out, target, writer) && ok;
  } else {
    for (int i = 2; i < argc; ++i) {
      const auto it = writers.find(argv[i]);
      if (it == writers.end()) {
        std::fprintf(stderr, "fuzz_seeds: no seeds for target %s\n", argv[i]);
        ok = false;
        continue;
      }
      ok = WriteTarget(out, it->first, it->second) && ok;
    }
  }
  return ok ? 0 : 1;
}
