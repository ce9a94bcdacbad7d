// A temporary folder removed with everything in it when the object goes; or, made with KeepFolder, a
// given folder the writers fill and that stays (the sample install's tool writes through it).
#pragma once

#include <string>
#include <vector>

namespace kit {

struct KeepFolder {};

class TempDir {
 public:
  TempDir();
  TempDir(const std::string& path, KeepFolder);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path()/relative, with the folders on the way created.
  std::string Write(const std::string& relative, const std::vector<unsigned char>& bytes) const;
  std::string Write(const std::string& relative, const std::string& text) const;
  std::string Join(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
  bool keep_ = false;
};

std::vector<unsigned char> ReadFile(const std::string& path);

// Runs the body with the process's current folder set to dir, then goes back.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& dir);
  ~ScopedCurrentFolder();

 private:
  std::string old_;
};

// Sets (or with null, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::string old_;
  bool had_;
};

}  // namespace kit
