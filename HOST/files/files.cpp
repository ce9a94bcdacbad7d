/*
 * Maps paths with either separator and any letter case onto the real folder tree, and does file
 * work on the result. The functions that open, test, rename, remove or list entries pass their
 * paths through ResolvePath first, so callers need not. Nothing is cached: each call looks at the
 * folders anew and sees them as they are at that moment.
 */
#include "HOST/files/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// Leading, trailing and doubled separators yield no empty parts, so callers must note for
// themselves whether a path was absolute or ended in a separator.
std::vector<std::string> SplitParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

}  // namespace

// Grows out one part at a time, each looked up in the folder resolved so far. If "data" holds
// "SOUND.AFS", then "Data\Sound.afs" becomes "data/" and then "data/SOUND.AFS".
std::string ResolvePath(const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = path[0] == '/' || path[0] == '\\';
  const bool trailing = path.back() == '/' || path.back() == '\\';
  std::string out = absolute ? "/" : "";
  bool missing = false;  // once a part is missing, nothing below it can exist
  for (const std::string& part : SplitParts(path)) {
    std::string exact = out + part;
    if (missing || part == "." || part == ".." || Exists(exact)) {
      out = exact;
    } else {
      std::string found;
      if (DIR* d = ::opendir(out.empty() ? "." : out.c_str())) {
        while (dirent* e = ::readdir(d)) {
          // Where several entries differ only in case and none matches exactly, the first one
          // readdir returns wins, and that order is not fixed.
          if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            break;
          }
        }
        ::closedir(d);
      }
      if (found.empty()) {
        missing = true;
        out = exact;
      } else {
        out += found;
      }
    }
    out += '/';
  }
  if (!trailing && out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string DisplayPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return ResolvePath(path);
  // A relative path names a place only together with the current folder, which a reader does not know.
  std::string out = ResolvePath(CurrentFolder() + "/" + path);
  // Erasing two characters turns "/a/./b" into "/a/b"; the search repeats for further ones. A
  // final "/." loses only its dot, and ".." parts stay.
  for (size_t at; (at = out.find("/./")) != std::string::npos;) out.erase(at, 2);
  if (out.size() > 2 && out.compare(out.size() - 2, 2, "/.") == 0) out.resize(out.size() - 1);
  return out;
}

FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(ResolvePath(path).c_str(), mode); }

bool FileExists(const std::string& path) { return Exists(ResolvePath(path)); }

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path) {
  std::string p = ResolvePath(path);
  if (::mkdir(p.c_str(), 0755) == 0) return true;
  // mkdir also fails when the name exists, so this tells an existing folder (true) from a plain
  // file of that name (false).
  return IsFolder(p);
}

bool MakeFolders(const std::string& path) {
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  std::string cur = absolute ? "/" : "";
  for (const std::string& part : SplitParts(path)) {
    cur += part;
    if (!MakeFolder(cur)) return false;
    cur = ResolvePath(cur) + "/";
  }
  return true;
}

bool RemoveFile(const std::string& path) { return ::unlink(ResolvePath(path).c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  const std::string target = ResolvePath(path);
  // Kept beside the target because rename replaces a file in one step only within one file system.
  const std::string temp = target + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // ok stands last in these steps so that each call still runs after a failure and the file is
  // closed. The fsync comes before the rename, so the final name does not take over data still
  // unwritten to disk.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// When opening fails, out is left untouched; after a read error it holds the bytes read so far. An
// empty file gives true and an empty vector.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* out) {
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  out->clear();
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::string CurrentFolder() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(ResolvePath(path).c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  // readdir has no fixed order. The sort is by bytes, so capitals come before small letters. A
  // folder that cannot be opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string UserDataFolder() {
  std::string root;
  // A variable that is set but empty counts as unset.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    root = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    root = std::string(h) + "/.local/share";
  } else {
    return "";
  }
  std::string folder = root + "/zubtok";
  return MakeFolders(folder) ? folder : "";
}

}  // namespace host
