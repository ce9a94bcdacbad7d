// ".ARC" archives of the edition's own sounds, music, fonts and images: "ARCL", a u16 entry count, a
// scrambled directory of 72-byte rows, then the entries' bytes. An archive is opened once, keeps its
// directory in memory and serves an entry by plain reads or through a buffered reader on the same file.
#pragma once

#include <cstddef>
#include <cstdio>

#include "HOST/base/types.h"

class CBufferedReader;

struct ArcEntry {
  char name[64];  // NUL-terminated, folders separated by '/'
  u32 offset;     // from the start of the archive file
  u32 size;
};
static_assert(sizeof(ArcEntry) == 72, "ArcEntry row");
static_assert(offsetof(ArcEntry, offset) == 64 && offsetof(ArcEntry, size) == 68, "ArcEntry fields");

constexpr char kArcMagic[4] = {'A', 'R', 'C', 'L'};
constexpr u32 kArcHeaderSize = 6;

class CArchive {
 public:
  CArchive() = default;
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  // Opens the archive of that name in the custom-data folder.
  bool Open(const char* name);
  // Opens an archive by its full path (the packer and tests; Open builds the path and comes here).
  bool OpenPath(const char* path);
  // First entry whose name matches ignoring case, or -1.
  int Find(const char* name) const;
  u32 GetEntryOffset(int index) const;
  u32 GetEntrySize(int index) const;
  void SeekEntry(int index);
  size_t Read(void* destination, size_t n);
  // A new reader on the archive file, or null; the caller seeks it, reads within the entry and deletes it.
  CBufferedReader* OpenReader() const;

  u16 EntryCount() const { return count; }
  const ArcEntry* Entry(int index) const;
  const char* Path() const { return path; }

  // The directory's byte generator; its state is one global value, seeded by each Open.
  static u8 NextScrambleByte();
  static void SeedScramble(s32 seed);

 private:
  void Release();

  FILE* stream = nullptr;
  ArcEntry* directory = nullptr;
  u16 count = 0;
  char path[256] = {};
};

// The four archives, each null when its archive failed to open: sounds and music (audio start-up),
// fonts and images (disc start-up).
extern CArchive* g_soundArchive;
extern CArchive* g_musicArchive;
extern CArchive* g_fontArchive;
extern CArchive* g_imageArchive;

// Makes a new archive and opens it; null (the object deleted) when it does not open.
CArchive* OpenArchive(const char* name);
