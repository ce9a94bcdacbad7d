/*
 * Scoped helpers for the file system and the process: each constructor makes a change and the
 * destructor undoes it, except for a kept folder. The current folder and the environment belong to
 * the whole process, so nested objects must go in reverse order.
 */
#include "kit/temp_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kit {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zubtok-test-XXXXXX").string();
  // mkdtemp creates the folder and replaces the X's in this very buffer, so the real name can only
  // be taken afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::TempDir(const std::string& path, KeepFolder) : path_(path), keep_(true) {
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  if (keep_) return;
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::vector<unsigned char>& bytes) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + p.string());
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return p.string();
}

std::string TempDir::Write(const std::string& relative, const std::string& text) const {
  return Write(relative, std::vector<unsigned char>(text.begin(), text.end()));
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::vector<unsigned char> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that can't be opened gives the same empty result as an empty one.
  if (!f) return out;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& dir) {
  old_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  const char* o = std::getenv(name);
  // Tells an unset variable from one set to an empty text, which are restored differently. The
  // value is copied because setenv may invalidate the pointer.
  had_ = o != nullptr;
  if (o) old_ = o;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace kit
