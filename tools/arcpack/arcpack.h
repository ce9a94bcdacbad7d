// The ".ARC" packer's code: builds an archive from named byte blocks or a folder, reads an archive's
// directory back, and extracts entries. Kept in a header so the test fixtures write archives with the
// very code the tool uses.
#pragma once

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FRAMEWORK/archive.h"
#include "FRAMEWORK/archive_scramble.h"
#include "HOST/files/files.h"

namespace arcpack {

// The name field is 64 bytes and its last one stays zero as the terminator.
constexpr size_t kMaxNameLength = sizeof(ArcEntry::name) - 1;  // 63
// The header stores the count in 16 bits, so 65535 is the highest it can hold.
constexpr size_t kMaxEntries = 65535;

// One entry for BuildArchive, held wholly in memory; PackFolder copies from disk in blocks instead
// and does not use it.
struct Input {
  std::string name;  // entry name, '/' between folders
  std::vector<uint8_t> data;
};

// One directory entry in plain form. The offset counts from the start of the archive file, not
// from the end of the directory.
struct Row {
  std::string name;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Stores the low 16 bits, low byte first, whatever the host's byte order. The bytes must already
// exist in out, as nothing here grows it.
inline void PutU16(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  (*out)[at] = static_cast<uint8_t>(v);
  (*out)[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Low byte first: 0x12345678 is stored as 78 56 34 12.
inline void PutU32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The reverse of PutU32. Each byte is widened to unsigned before its shift, because a byte of 0x80
// or more shifted by 24 would not fit a signed int.
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Checks the names and sizes and lays the entries out one after another behind the directory. Fills
// header (magic, count and the scrambled directory) and the rows with their offsets.
inline bool MakeHeader(const std::vector<std::string>& names, const std::vector<uint64_t>& sizes,
                       std::vector<uint8_t>* header, std::vector<Row>* rows, std::string* error,
                       bool allowCaseDuplicates = false) {
  if (names.size() > kMaxEntries) {
    *error = "too many entries (" + std::to_string(names.size()) + "); an archive holds at most 65535";
    return false;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (n.empty() || n.size() > kMaxNameLength) {
      *error = "entry name \"" + n + "\" must be 1 to 63 characters long";
      return false;
    }
    // Compares each name with those before it, so every pair is seen once; "Music/A.ogg" and
    // "music/a.OGG" count as equal.
    for (size_t j = 0; j < i && !allowCaseDuplicates; ++j) {
      // The program finds entries ignoring case: a second name differing only in case could never be found.
      if (::strcasecmp(names[j].c_str(), n.c_str()) == 0) {
        *error = "entry names \"" + names[j] + "\" and \"" + n + "\" differ only in letter case";
        return false;
      }
    }
  }
  const size_t count = names.size();
  // The zero fill matters: names are copied below without a terminator, and the zeros left in the
  // field end them.
  header->assign(kArcHeaderSize + count * sizeof(ArcEntry), 0);
  std::memcpy(header->data(), kArcMagic, 4);
  PutU16(header, 4, static_cast<uint32_t>(count));
  // Data begins right behind the directory. With a header of H bytes and sizes 3 and 1, the
  // offsets are H and H + 3 and the archive ends at H + 4.
  uint64_t offset = header->size();
  rows->clear();
  for (size_t i = 0; i < count; ++i) {
    // The sum is made in 64 bits and tests the entry's end, so passing it means both the offset
    // and the size fit the 32-bit casts below.
    if (offset + sizes[i] > UINT32_MAX) {
      *error = "the archive would pass 4 GB at entry \"" + names[i] + "\"";
      return false;
    }
    const size_t at = kArcHeaderSize + i * sizeof(ArcEntry);
    std::memcpy(header->data() + at, names[i].data(), names[i].size());
    PutU32(header, at + 64, static_cast<uint32_t>(offset));
    PutU32(header, at + 68, static_cast<uint32_t>(sizes[i]));
    rows->push_back({names[i], static_cast<uint32_t>(offset), static_cast<uint32_t>(sizes[i])});
    offset += sizes[i];
  }
  // Must come last, since the fields above are written in plain form. The magic and the count stay
  // unscrambled, because the reader needs the count before it can undo this.
  arc_scramble::ScrambleDirectory(header->data() + kArcHeaderSize, static_cast<uint32_t>(count * sizeof(ArcEntry)),
                                  static_cast<uint16_t>(count));
  return true;
}

// A whole archive in memory. allowCaseDuplicates lets tests build what the packer refuses to make.
inline bool BuildArchive(const std::vector<Input>& inputs, std::vector<uint8_t>* out, std::string* error,
                         bool allowCaseDuplicates = false) {
  std::vector<std::string> names;
  std::vector<uint64_t> sizes;
  for (const Input& in : inputs) {
    names.push_back(in.name);
    sizes.push_back(in.data.size());
  }
  std::vector<Row> rows;
  // MakeHeader assigns to out, so earlier contents are dropped. After a false return out may be
  // untouched or hold a partial header and is not an archive.
  if (!MakeHeader(names, sizes, out, &rows, error, allowCaseDuplicates)) return false;
  // The data has to follow in input order, with no padding, to match the offsets already in the
  // directory.
  for (const Input& in : inputs) out->insert(out->end(), in.data.begin(), in.data.end());
  return true;
}

// The regular files under folder, as entry names relative to it ('/' separated), sorted.
inline void CollectFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>* names,
                         std::vector<uint64_t>* sizes) {
  // Walks depth first, carrying the entry name in prefix: "MIDI/" becomes "MIDI/sys_se/" and then
  // "MIDI/sys_se/e_s000.ogg". Names and sizes grow together, so one index serves both.
  for (const std::string& entry : host::ListFolder(folder)) {
    const std::string full = folder + "/" + entry;
    struct stat64 st;
    // An entry that cannot be examined, such as a link to nothing, is left out without an error.
    if (::stat64(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      CollectFiles(full, prefix + entry + "/", names, sizes);
    } else if (S_ISREG(st.st_mode)) {
      names->push_back(prefix + entry);
      sizes->push_back(static_cast<uint64_t>(st.st_size));
    }
  }
}

// Packs every file under folder into archivePath (written under a temporary name, then renamed).
inline bool PackFolder(const std::string& folder, const std::string& archivePath, std::vector<Row>* rows,
                       std::string* error) {
  const std::string root = host::ResolvePath(folder);
  if (!host::IsFolder(root)) {
    *error = "\"" + folder + "\" is not a folder";
    return false;
  }
  std::vector<std::string> names;
  std::vector<uint64_t> sizes;
  // The sizes taken here go into the header before any data is read, so the copy loop below has to
  // deliver exactly that many bytes per file.
  CollectFiles(root, "", &names, &sizes);
  std::vector<uint8_t> header;
  // Done before any file is created, so refused names leave nothing on disk.
  if (!MakeHeader(names, sizes, &header, rows, error)) return false;

  const std::string target = host::ResolvePath(archivePath);
  // Beside the target, so the rename stays within one folder and an existing archive is kept until
  // the new one is complete.
  const std::string temp = target + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) {
    *error = "cannot create \"" + temp + "\"";
    return false;
  }
  bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
  std::vector<uint8_t> buffer(1 << 20);
  for (size_t i = 0; ok && i < names.size(); ++i) {
    FILE* in = std::fopen((root + "/" + names[i]).c_str(), "rb");
    if (!in) {
      *error = "cannot read \"" + names[i] + "\"";
      ok = false;
      break;
    }
    // Copies in blocks of at most 1 MiB: 2,500,000 bytes go as 1,048,576, 1,048,576 and 402,848.
    // An empty file skips the loop, and bytes added to a file since its size was taken are not
    // copied.
    uint64_t left = sizes[i];
    while (ok && left > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
      const size_t got = std::fread(buffer.data(), 1, want, in);
      // A short read means fewer bytes than the directory promises, which would shift every later
      // entry off its offset.
      if (got != want) {
        *error = "\"" + names[i] + "\" changed while it was packed";
        ok = false;
      } else if (std::fwrite(buffer.data(), 1, got, out) != got) {
        *error = "cannot write \"" + temp + "\"";
        ok = false;
      }
      left -= got;
    }
    std::fclose(in);
  }
  // The close comes first in the expression so that it also happens after a failure. Its result
  // counts because buffered data may reach the disk, and fail, only here.
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    // Keeps a more exact message from the copy loop; a failed header write, close or rename sets
    // none of its own.
    if (error->empty()) *error = "cannot write \"" + target + "\"";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Reads and unscrambles an archive's directory, checking it against the file.
inline bool ReadDirectory(const std::string& archivePath, std::vector<Row>* rows, std::string* error) {
  FILE* f = host::OpenFile(archivePath, "rb");
  if (!f) {
    *error = "cannot open \"" + archivePath + "\"";
    return false;
  }
  std::fseek(f, 0, SEEK_END);
  const long fileSize = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  uint8_t head[kArcHeaderSize];
  // The magic is compared only when the whole header was read, so a file shorter than the header
  // is refused without looking at unread bytes.
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && std::memcmp(head, kArcMagic, 4) == 0;
  if (!ok) {
    std::fclose(f);
    *error = "\"" + archivePath + "\" is not an ARC archive";
    return false;
  }
  const uint16_t count = static_cast<uint16_t>(head[4] | (head[5] << 8));
  const uint64_t dirSize = static_cast<uint64_t>(count) * sizeof(ArcEntry);
  // Checked before the directory is allocated, so a false count cannot ask for more memory than
  // the file has bytes.
  if (kArcHeaderSize + dirSize > static_cast<uint64_t>(fileSize)) {
    std::fclose(f);
    *error = "the directory of \"" + archivePath + "\" runs past the end of the file";
    return false;
  }
  std::vector<uint8_t> dir(static_cast<size_t>(dirSize));
  // An archive with no entries reads zero bytes, passes, and gives an empty list.
  ok = std::fread(dir.data(), 1, dir.size(), f) == dir.size();
  std::fclose(f);
  if (!ok) {
    *error = "cannot read the directory of \"" + archivePath + "\"";
    return false;
  }
  // The same routine that scrambled the directory restores it, given the same length and count.
  arc_scramble::ScrambleDirectory(dir.data(), static_cast<uint32_t>(dir.size()), count);
  rows->clear();
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t* row = dir.data() + i * sizeof(ArcEntry);
    Row r;
    // Stops at the first zero byte, or after 63 characters if the field holds none.
    r.name.assign(reinterpret_cast<const char*>(row), strnlen(reinterpret_cast<const char*>(row), kMaxNameLength));
    r.offset = GetU32(row + 64);
    r.size = GetU32(row + 68);
    // Added in 64 bits, since an offset of 0xFFFFFFFF and a size of 2 would wrap to 1 in 32. An
    // empty entry placed exactly at the end of the file passes. On failure rows keeps the entries
    // read before this one.
    if (static_cast<uint64_t>(r.offset) + r.size > static_cast<uint64_t>(fileSize)) {
      *error = "entry \"" + r.name + "\" runs past the end of \"" + archivePath + "\"";
      return false;
    }
    rows->push_back(r);
  }
  return true;
}

// An entry name is written below the output folder only: no absolute names, no "." or ".." parts.
inline bool SafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  // The "<=" gives a trailing slash its empty last part: for "a/" start reaches 2, equal to the
  // size, and the name is refused. In "a/../../b.txt" the second part ends the check. Both slash
  // kinds separate parts.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Extracts the named entries (all of them when names is empty) into outFolder.
inline bool Extract(const std::string& archivePath, const std::vector<std::string>& names,
                    const std::string& outFolder, std::vector<std::string>* written, std::string* error) {
  std::vector<Row> rows;
  if (!ReadDirectory(archivePath, &rows, error)) return false;
  // Points into rows, which must not change from here on.
  std::vector<const Row*> chosen;
  if (names.empty()) {
    for (const Row& r : rows) chosen.push_back(&r);
  } else {
    for (const std::string& n : names) {
      const Row* found = nullptr;
      for (const Row& r : rows) {
        // The first match in directory order wins when an archive holds names differing only in
        // case.
        if (::strcasecmp(r.name.c_str(), n.c_str()) == 0) {
          found = &r;
          break;
        }
      }
      // All names are looked up before anything is written, so one missing name means no output at
      // all.
      if (!found) {
        *error = "no entry \"" + n + "\" in \"" + archivePath + "\"";
        return false;
      }
      chosen.push_back(found);
    }
  }
  FILE* in = host::OpenFile(archivePath, "rb");
  if (!in) {
    *error = "cannot open \"" + archivePath + "\"";
    return false;
  }
  bool ok = true;
  std::vector<uint8_t> buffer(1 << 20);
  for (const Row* r : chosen) {
    // Checked as each entry's turn comes, so a refusal stops the run but files already extracted
    // stay.
    if (!SafeEntryName(r->name)) {
      *error = "entry name \"" + r->name + "\" would be written outside the output folder";
      ok = false;
      break;
    }
    std::string out = outFolder + "/" + r->name;
    const size_t slash = out.find_last_of('/');
    if (!host::MakeFolders(out.substr(0, slash))) {
      *error = "cannot create the folder of \"" + out + "\"";
      ok = false;
      break;
    }
    std::fseek(in, static_cast<long>(r->offset), SEEK_SET);
    std::vector<uint8_t> data;
    // ReadDirectory has checked that the entry lies within the file, which bounds this
    // reservation.
    data.reserve(r->size);
    uint32_t left = r->size;
    while (left > 0) {
      const size_t want = std::min<size_t>(left, buffer.size());
      const size_t got = std::fread(buffer.data(), 1, want, in);
      data.insert(data.end(), buffer.begin(), buffer.begin() + static_cast<long>(got));
      // Leaves data short; the size comparison after the loop turns that into the error, before
      // any output is written.
      if (got != want) break;
      left -= static_cast<uint32_t>(got);
    }
    if (data.size() != r->size) {
      *error = "cannot read entry \"" + r->name + "\"";
      ok = false;
      break;
    }
    if (!host::WriteFileAtomic(out, data.data(), data.size())) {
      *error = "cannot write \"" + out + "\"";
      ok = false;
      break;
    }
    // The caller may pass null when it does not want the list of paths.
    if (written) written->push_back(out);
  }
  std::fclose(in);
  return ok;
}

}  // namespace arcpack
