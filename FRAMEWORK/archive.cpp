/*
 * Opens an archive file, unscrambles its directory into memory and finds entries by name or index.
 * OpenPath publishes the directory only after every row has passed its checks, so a failed open
 * leaves the archive closed. Users then seek and read on the archive's one stream, or take a
 * reader from OpenReader. The scramble state is shared by all archives, so two of them must not be
 * opened at the same time on different threads.
 */
#include "FRAMEWORK/archive.h"

#include <strings.h>

#include <cstring>

#include "FRAMEWORK/archive_scramble.h"
#include "FRAMEWORK/buffered_reader.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"

CArchive* g_soundArchive = nullptr;
CArchive* g_musicArchive = nullptr;
CArchive* g_fontArchive = nullptr;
CArchive* g_imageArchive = nullptr;

namespace {
s32 g_scrambleState = 1;
}

// Steps before producing the byte, so the seed itself is never used as output.
u8 CArchive::NextScrambleByte() {
  g_scrambleState = arc_scramble::Step(g_scrambleState);
  return arc_scramble::ByteOf(g_scrambleState);
}

void CArchive::SeedScramble(s32 seed) { g_scrambleState = seed; }

CArchive::~CArchive() { Release(); }

// Also serves as the cleanup for a failed open, and may be called repeatedly.
void CArchive::Release() {
  if (stream) std::fclose(stream);
  stream = nullptr;
  delete[] directory;
  directory = nullptr;
  count = 0;
}

bool CArchive::Open(const char* name) {
  if (!name) return false;
  char full[256];
  if (!GetApplication()->CustomPath(name, full)) return false;
  return OpenPath(full);
}

bool CArchive::OpenPath(const char* fullPath) {
  // The current archive is closed first, even if the new path is then refused.
  Release();
  if (!fullPath || std::strlen(fullPath) >= sizeof path) return false;
  std::strcpy(path, fullPath);
  CApplication* app = GetApplication();
  stream = app->FileOpen(path, false);
  if (!stream) return false;

  u8 header[kArcHeaderSize];
  const long fileSize = app->FileSize(stream);
  if (app->FileRead(stream, header, sizeof header) != sizeof header || std::memcmp(header, kArcMagic, 4) != 0) {
    Release();
    return false;
  }
  // The count is little-endian: bytes 0x10 0x01 mean 272 entries.
  const u16 n = static_cast<u16>(header[4] | (header[5] << 8));
  const u64 directoryEnd = kArcHeaderSize + static_cast<u64>(n) * sizeof(ArcEntry);
  if (!ZT_CHECK_TEXT(fileSize >= 0 && directoryEnd <= static_cast<u64>(fileSize),
                     "archive directory inside the file")) {
    Release();
    return false;
  }
  // At least one row is allocated, so an empty archive still has a non-null directory.
  ArcEntry* rows = new ArcEntry[n > 0 ? n : 1];
  u8* bytes = reinterpret_cast<u8*>(rows);
  const size_t dirBytes = static_cast<size_t>(n) * sizeof(ArcEntry);
  if (app->FileRead(stream, bytes, dirBytes) != dirBytes) {
    delete[] rows;
    Release();
    return false;
  }
  // The entry count is the seed, and the bytes must be unscrambled in file order because each step
  // depends on the one before.
  SeedScramble(n);
  for (size_t i = 0; i < dirBytes; ++i) bytes[i] ^= NextScrambleByte();

  for (u16 i = 0; i < n; ++i) {
    ArcEntry& e = rows[i];
    // Names are read as NUL-terminated text; a row without its terminator is cut at 63 characters.
    if (!ZT_CHECK_TEXT(std::memchr(e.name, '\0', sizeof e.name) != nullptr, "archive entry name terminated"))
      e.name[sizeof e.name - 1] = '\0';
    // The users read GetEntrySize bytes from GetEntryOffset: a range past the file is refused.
    if (!ZT_CHECK_TEXT(static_cast<u64>(e.offset) + e.size <= static_cast<u64>(fileSize),
                       "archive entry inside the file")) {
      delete[] rows;
      Release();
      return false;
    }
  }
  directory = rows;
  count = n;
  return true;
}

int CArchive::Find(const char* name) const {
  if (!name || !directory) return -1;
  // Case is ignored, and with duplicate names the first row wins.
  for (int i = 0; i < count; ++i) {
    if (::strcasecmp(directory[i].name, name) == 0) return i;
  }
  return -1;
}

const ArcEntry* CArchive::Entry(int index) const {
  if (index < 0 || index >= count || !directory) return nullptr;
  return &directory[index];
}

// An invalid index gives 0, which does not show the failure by itself, so test the result of Find
// for -1 first.
u32 CArchive::GetEntryOffset(int index) const {
  const ArcEntry* e = Entry(index);
  return e ? e->offset : 0;
}

u32 CArchive::GetEntrySize(int index) const {
  const ArcEntry* e = Entry(index);
  return e ? e->size : 0;
}

void CArchive::SeekEntry(int index) {
  const ArcEntry* e = Entry(index);
  // An invalid index leaves the position alone, and a following Read would continue from there.
  if (e && stream) std::fseek(stream, static_cast<long>(e->offset), SEEK_SET);
}

// Reads from the current position and does not stop at the entry's end: the caller limits n to
// GetEntrySize and checks the returned count.
size_t CArchive::Read(void* destination, size_t n) {
  if (!stream || !destination) return 0;
  return std::fread(destination, 1, n, stream);
}

// The reader is opened from the stored path, and the caller must delete it.
CBufferedReader* CArchive::OpenReader() const {
  if (!stream) return nullptr;
  CBufferedReader* reader = new CBufferedReader();
  if (!reader->Open(path)) {
    delete reader;
    return nullptr;
  }
  return reader;
}

// Returns an open archive that the caller owns, or null.
CArchive* OpenArchive(const char* name) {
  CArchive* archive = new CArchive();
  if (!archive->Open(name)) {
    delete archive;
    return nullptr;
  }
  return archive;
}
