/*
 * Keeps a table of AFS archives and a pool of read handles, streams whole sectors from a numbered
 * file of an archive, and turns the console addresses in each arrived block into image addresses.
 * A partition must get its archive name first; the table on disk is read at the first open or
 * range query. An open claims a free handle, a read starts on it and returns at once, and the poll
 * collects the finished read, advances the position and runs the address pass. Partitions and
 * handles are globals without a lock, so callers must not overlap.
 */
#include "BRANKEL/adxf.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"

namespace {

// Indexed by ptid. The rows sit inside the partition, 1024 of 8 bytes, so the array takes a little
// over 2 MiB of static memory.
AfsPartition g_partitions[ADXF_PART_MAX];
// An ADXF handle is the address of a slot in this array, so at most 16 files are open at once.
AfsReadHandle g_handles[ADXF_HANDLE_MAX];
void* g_userPointer = nullptr;

constexpr u32 kConsoleBase = 0x8C000000u;
constexpr u32 kConsoleEnd = 0x8CFFFFFFu;  // inclusive
// Mode 1 converts only the upper 8 MiB of the console window; words below this bound keep their
// value.
constexpr u32 kModeOneLow = 0x8C800000u;

// Goes through memcpy because block addresses and record offsets come from callers and file data
// and need not be multiples of four.
u32 LoadU32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
void StoreU32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

bool IsConsoleAddress(u32 v) { return v >= kConsoleBase && v <= kConsoleEnd; }

// The console address of an image address (the inverse of TranslateConsoleAddress).
u32 ConsoleAddressOf(const u8* imagePointer) {
  const u32 host = static_cast<u32>(reinterpret_cast<uintptr_t>(imagePointer));
  return kConsoleBase + (host - host::kImageBase);
}

// The one block outside the image a read may fill (the area data's heap buffer while it streams).
u8* g_extraBase = nullptr;
// Zero whenever the base is null; the setter keeps the two in step.
u32 g_extraBytes = 0;

// The extra block is tried first, as it needs no mapped image. The sums are 64-bit, so a large
// sector count cannot wrap past the end test, and a block ending exactly at the image's end is
// accepted.
bool ReadableTo(const u8* p, u64 bytes) {
  if (adxfExtraDestinationHolds(p, bytes)) return true;
  if (!GetApplication()->ImageBase()) return false;
  const u64 start = static_cast<u32>(reinterpret_cast<uintptr_t>(p));
  return start >= host::kImageBase && start + bytes <= static_cast<u64>(host::kImageBase) + host::kImageSize;
}

// Gives null for null, foreign or closed handles, which is how the public calls come to answer 0
// for them. Slots are reused, so a caller has to drop its handle at close.
AfsReadHandle* InUse(ADXF handle) {
  if (handle < g_handles || handle >= g_handles + ADXF_HANDLE_MAX) return nullptr;
  return handle->ptid >= 0 ? handle : nullptr;
}

// The partition owns this array. The null left behind also tells PostProcess to scan by mode.
void ReleaseRelocations(AfsPartition& p) {
  delete[] p.relocations;
  p.relocations = nullptr;
}

u32 ReadLE32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}

// Reads the partition's table and its offsets companion; false when the archive is missing or refused.
bool ReadTable(AfsPartition& p) {
  // A nonzero count marks the table as cached. An archive with no entries keeps 0 and is therefore
  // read again at each call.
  if (p.numfiles > 0) return true;
  if (!p.name[0]) return false;
  CApplication* app = GetApplication();
  const char* built = app->CurrentPath(p.name);
  if (!built) return false;
  const std::string path = built;
  FILE* f = app->FileOpen(path.c_str(), false);
  if (!f) return false;
  const long fileSize = app->FileSize(f);
  u8 head[8];
  if (app->FileRead(f, head, 8) != 8 || std::memcmp(head, "AFS\0", 4) != 0) {
    app->FileClose(f);
    return false;
  }
  const u32 count = ReadLE32(head + 4);
  // Both checks come before any row is stored: a count above 1024 would run past p.table, and 1024
  // rows need a file of at least 8 + 8192 = 8200 bytes.
  if (!ZT_CHECK_TEXT(count <= static_cast<u32>(ADXF_FILE_MAX), "numfiles <= ADXF_FILE_MAX") ||
      !ZT_CHECK_TEXT(8 + static_cast<u64>(count) * 8 <= static_cast<u64>(fileSize), "AFS table inside the file")) {
    app->FileClose(f);
    return false;
  }
  // Rows go through a temporary block, so a short read leaves the partition's table as it was.
  std::vector<u8> rows(count * 8);
  const bool ok = app->FileRead(f, rows.data(), rows.size()) == rows.size();
  app->FileClose(f);
  if (!ok) return false;
  for (u32 i = 0; i < count; ++i) {
    p.table[i].offset = ReadLE32(&rows[i * 8]);
    p.table[i].size = ReadLE32(&rows[i * 8 + 4]);
  }
  p.archiveSize = static_cast<u32>(fileSize);

  // An empty archive can reach this point repeatedly, so the list of the former pass is freed
  // before a new one is stored.
  ReleaseRelocations(p);
  if (path.size() >= 3) {
    std::string companion = path;
    // The third character from the end is the A of "AFS": "X.AFS" gives "X.OFS". A companion that
    // cannot be opened is no failure; the list stays null and the scan modes apply.
    companion[companion.size() - 3] = 'O';
    if (FILE* c = app->FileOpen(companion.c_str(), false)) {
      const long size = app->FileSize(c);
      if (size >= 0) {
        const u32 words = static_cast<u32>(size) / 4;
        // One word more than the file holds, for the zero that ends the list in PostProcess.
        u32* list = new u32[words + 1];
        const size_t got = app->FileRead(c, list, static_cast<size_t>(words) * 4);
        // Counts only complete words that arrived, so a short read gives a shorter list that still
        // ends in zero.
        const u32 whole = static_cast<u32>(got / 4);
        for (u32 i = 0; i < whole; ++i) list[i] = ReadLE32(reinterpret_cast<const u8*>(&list[i]));
        list[whole] = 0;
        p.relocations = list;
      }
      app->FileClose(c);
    }
  }
  // Set last, because a nonzero count declares the table valid; after any earlier failure the next
  // call tries again.
  p.numfiles = static_cast<s32>(count);
  return true;
}

// The caller must have checked flid against numfiles. The sum is 64-bit, so an offset near the top
// of the 32-bit range cannot wrap and pass.
bool EntryInArchive(const AfsPartition& p, s32 flid) {
  const AfsTableEntry& e = p.table[flid];
  return ZT_CHECK_TEXT(static_cast<u64>(e.offset) + e.size <= p.archiveSize, "AFS file inside its archive");
}

// Words outside the console window come back from the translation unchanged.
void ConvertWord(u8* word) { StoreU32(word, TranslateConsoleAddress(LoadU32(word))); }

// Mode 1 over `words` words from `buffer`, the pass every plain load makes. 0x8C800000..0x8CFFFFFF are
// exactly the words whose top nine bits are 0x119, and such words are rare in loaded data: the pass reads
// 64 bytes at a time and writes only the groups that hold one, leaving the rest of the block unwritten.
template <bool kAligned>
u32 ConvertUpperHalfGroups(u8* buffer, u32 i, u32 words) {
  // The mask splits a word into its top nine bits, compared with the key, and its low 23 bits,
  // added to the base. For 0x8C812340 the masked part is 0x8C800000, a hit, and the result is base
  // + 0x12340.
  const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF800000u));
  const __m128i key = _mm_set1_epi32(static_cast<int>(kModeOneLow));
  const __m128i base = _mm_set1_epi32(static_cast<int>(ImageAddress(0x20800000u)));
  // The aligned load faults on an address that is not a multiple of 16, so the caller may choose
  // kAligned only after stepping to such a boundary.
  auto load = [](const u8* p) {
    const __m128i* v = reinterpret_cast<const __m128i*>(p);
    return kAligned ? _mm_load_si128(v) : _mm_loadu_si128(v);
  };
  // Stops with up to 15 words left over; the returned index tells the caller where to go on.
  for (; i + 16 <= words; i += 16) {
    u8* p = buffer + i * 4;
    const __m128i h0 = _mm_cmpeq_epi32(_mm_and_si128(load(p), top), key);
    const __m128i h1 = _mm_cmpeq_epi32(_mm_and_si128(load(p + 16), top), key);
    const __m128i h2 = _mm_cmpeq_epi32(_mm_and_si128(load(p + 32), top), key);
    const __m128i h3 = _mm_cmpeq_epi32(_mm_and_si128(load(p + 48), top), key);
    if (__builtin_expect(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0, 1)) continue;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = load(p + 16 * k);
      const __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(v, top), key);
      if (!_mm_movemask_epi8(hit)) continue;
      const __m128i host = _mm_add_epi32(base, _mm_andnot_si128(top, v));
      // Lanes that hit take the image address and the others get their old value back, built from
      // and, andnot and or.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k),
                       _mm_or_si128(_mm_and_si128(hit, host), _mm_andnot_si128(hit, v)));
    }
  }
  return i;
}

// The same groups 128 bytes at a time on processors with 256-bit integer vectors (chosen at run time).
__attribute__((target("avx2"))) u32 ConvertUpperHalfWideGroups(u8* buffer, u32 i, u32 words) {
  const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF800000u));
  const __m256i key = _mm256_set1_epi32(static_cast<int>(kModeOneLow));
  const __m256i base = _mm256_set1_epi32(static_cast<int>(ImageAddress(0x20800000u)));
  // Loads are unaligned here, so any buffer address will do. Up to 31 words remain for the
  // narrower passes.
  for (; i + 32 <= words; i += 32) {
    __m256i* p = reinterpret_cast<__m256i*>(buffer + i * 4);
    const __m256i h0 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(p), top), key);
    const __m256i h1 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(p + 1), top), key);
    const __m256i h2 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(p + 2), top), key);
    const __m256i h3 = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_loadu_si256(p + 3), top), key);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
    if (__builtin_expect(_mm256_testz_si256(any, any), 1)) continue;
    for (int k = 0; k < 4; ++k) {
      const __m256i v = _mm256_loadu_si256(p + k);
      const __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(v, top), key);
      if (_mm256_testz_si256(hit, hit)) continue;
      const __m256i host = _mm256_add_epi32(base, _mm256_andnot_si256(top, v));
      _mm256_storeu_si256(p + k, _mm256_blendv_epi8(v, host, hit));
    }
  }
  return i;
}

// Guards the 256-bit routine, whose instructions are illegal on processors without AVX2. The
// answer is computed once.
bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// One index passes through the stages, so each word is visited once: wide groups, single words up
// to a 16-byte boundary, 64-byte groups, then the tail. With AVX2 and 100 words the wide stage
// takes 96 and the last four are done singly.
void ConvertUpperHalf(u8* buffer, u32 words) {
  const u32 base = ImageAddress(0x20800000u);
  auto convert = [&](u8* p) {
    const u32 v = LoadU32(p);
    // The unsigned difference makes one comparison test both bounds: 0x8C800010 gives 0x10 and
    // passes, while 0x8C7FFFFF wraps to 0xFFFFFFFF and fails.
    if (v - kModeOneLow <= kConsoleEnd - kModeOneLow) StoreU32(p, base + (v - kModeOneLow));
  };
  u32 i = 0;
  if (HasWideVectors()) i = ConvertUpperHalfWideGroups(buffer, i, words);
  // An address that is not a multiple of four never reaches a 16-byte boundary in steps of four,
  // so it takes the unaligned loads.
  const bool wordAligned = (reinterpret_cast<uintptr_t>(buffer + i * 4) & 3) == 0;
  if (wordAligned) {
    // Up to the first 16-byte boundary, so that the groups' loads fold into their tests.
    for (; i < words && (reinterpret_cast<uintptr_t>(buffer + i * 4) & 15) != 0; ++i) convert(buffer + i * 4);
    i = ConvertUpperHalfGroups<true>(buffer, i, words);
  } else {
    i = ConvertUpperHalfGroups<false>(buffer, i, words);
  }
  for (; i < words; ++i) convert(buffer + i * 4);
}

// length: the block as requested (whole sectors); loaded: the bytes that arrived, which alone are touched.
void PostProcess(s32 ptid, u8 mode, u8* buffer, u32 length, u32 loaded, u32 fileOffset) {
  if (ptid < 0 || ptid >= ADXF_PART_MAX || !buffer || mode == 0) return;
  loaded = std::min(loaded, length);
  const u32 words = loaded / 4;
  const AfsPartition& part = g_partitions[ptid];

  // A companion list takes precedence over the scan: with one present, every nonzero mode gives
  // the same result.
  if (part.relocations) {
    const u64 end = static_cast<u64>(fileOffset) + length;
    // Entries are archive offsets and must ascend, since the first one past the block ends the
    // loop. For a block at 0x800 of length 0x800, entry 0x904 selects the word at 0x104 and entry
    // 0x1000 stops.
    for (const u32* r = part.relocations; *r; ++r) {
      if (*r < fileOffset) continue;
      if (*r >= end) break;
      const u32 at = (*r - fileOffset) & ~3u;
      // After a short read, entries beyond the arrived bytes are reported and skipped, so stale
      // memory is not converted.
      if (!ZT_CHECK_TEXT(at + 4 <= loaded, "relocation inside the loaded block")) continue;
      if (!ZT_CHECK_TEXT(IsConsoleAddress(LoadU32(buffer + at)), "ISPALLASITEADDRESS(*p)")) continue;
      ConvertWord(buffer + at);
    }
    return;
  }

  const u32 ownLow = ConsoleAddressOf(buffer);
  // The bound includes the address just past the block, so end pointers are converted too.
  const u64 ownHigh = static_cast<u64>(ownLow) + length;  // inclusive
  auto inOwn = [&](u32 v) { return v >= ownLow && v <= ownHigh; };

  // Mode 2 converts only pointers into the block itself. For a block at 0x8C900000 of length
  // 0x1000, 0x8C901000 is converted and 0x8C901004 stays.
  if (mode == 2) {
    for (u32 i = 0; i < words; ++i) {
      if (inOwn(LoadU32(buffer + i * 4))) ConvertWord(buffer + i * 4);
    }
    return;
  }

  // Mode 3 also converts the block's own pointers but spares its text, whose bytes could look like
  // an address. One pass over the records finds the span of the text, a second converts the words
  // outside it.
  if (mode == 3) {
    // Buffer offset of a console pointer into the loaded block, or -1.
    auto place = [&](u32 v, u32 need) -> s64 {
      if (v < ownLow) return -1;
      const u64 at = static_cast<u64>(v) - ownLow;
      return at + need <= loaded ? static_cast<s64>(at) : -1;
    };
    // The table is reached through two pointers: the first word of the block leads to a word that
    // leads to the records. Both must still be console addresses, so this precedes any conversion.
    const s64 first = loaded >= 4 ? place(LoadU32(buffer), 4) : -1;
    const s64 table = first >= 0 ? place(LoadU32(buffer + first), 0) : -1;
    if (!ZT_CHECK_TEXT(table >= 0, "event text table inside the loaded block")) return;
    // These starting values form an empty span, which protects no word when no record has text.
    u64 low = length;
    u64 high = 0;
    bool ended = false;
    // Records are 28 bytes, with the type in the first word; type 16 ends the table.
    for (u64 rec = static_cast<u64>(table); rec + 28 <= loaded; rec += 28) {
      const u32 type = LoadU32(buffer + rec);
      u32 field = 0;
      // The type decides where the text pointer sits: byte 12 for types 2 and 4, byte 20 for types
      // 1 and 5 to 10. Other types have none.
      if (type == 2 || type == 4) field = 12;
      if (type == 1 || (type >= 5 && type <= 10)) field = 20;
      if (field) {
        const u32 pointer = LoadU32(buffer + rec + field);
        if (pointer) {
          const s64 text = place(pointer, 0);
          if (ZT_CHECK_TEXT(text >= 0 && static_cast<u64>(text) < loaded, "event text inside the loaded block")) {
            const u8* start = buffer + text;
            const void* nul = std::memchr(start, 0, loaded - static_cast<u64>(text));
            // Text without a terminator counts as running to the end of the arrived bytes.
            const u64 textEnd = nul ? static_cast<u64>(static_cast<const u8*>(nul) - buffer) : loaded;
            // A single span grows from the lowest start to the highest end, so whatever lies
            // between two texts is spared as well.
            low = std::min<u64>(low, static_cast<u64>(text));
            high = std::max<u64>(high, textEnd);
          }
        }
      }
      if (type == 16) {
        ended = true;
        break;
      }
    }
    ZT_CHECK_TEXT(ended, "event record table ends inside the loaded block");
    for (u32 i = 0; i < words; ++i) {
      const u64 at = static_cast<u64>(i) * 4;
      // A word that only partly overlaps the text is spared. With a span of 0x102 to 0x10A the
      // words at 0x100, 0x104 and 0x108 stay and 0x10C may be converted.
      const bool protectedWord = at + 4 > low && at < high;
      if (!protectedWord && inOwn(LoadU32(buffer + at))) ConvertWord(buffer + at);
    }
    return;
  }

  // Mode 1 and any other value besides 0, 2 and 3 end up here.
  ConvertUpperHalf(buffer, words);
}

void FreeHandle(AfsReadHandle& h) {
  // A running read still uses the request record and the buffer, so it is cancelled before the
  // file closes and the slot becomes free.
  if (h.status == ADXF_STAT_READING) host::AsyncCancel(&h.overlapped);
  h.file.Close();
  h.ptid = -1;
  h.flid = 0;
  h.position = 0;
  h.requested = 0;
  h.sectorsRead = 0;
  h.buffer = h.postBuffer = nullptr;
  h.status = ADXF_STAT_FREE;
  h.mode = 0;
  h.fileOffset = 0;
}

}  // namespace

// Matching is exact and case-sensitive on the bare archive name, so a name with a folder in front
// gets mode 1. In STAGELAST.AFS only file 1 takes mode 2.
u8 AdxfModeFor(const char* name, s32 flid) {
  if (!name) return 1;
  if (std::strcmp(name, "STAGELAST.AFS") == 0) return flid == 1 ? 2 : 1;
  for (const char* n : {"E_LOAD.AFS", "S_LOAD.AFS", "F_LOAD.AFS", "G_LOAD.AFS"})
    if (std::strcmp(name, n) == 0) return 2;
  for (const char* n : {"DEMO32.AFS", "DEMO33.AFS", "DEMO34.AFS", "DEMO35.AFS", "DEMO26.AFS", "DEMO21.AFS"})
    if (std::strcmp(name, n) == 0) return 3;
  return 1;
}

void ADXF_InitPartitions() {
  // Handles go first because they refer to partitions by number and may have reads running.
  for (AfsReadHandle& h : g_handles) {
    if (h.ptid >= 0) FreeHandle(h);
  }
  for (AfsPartition& p : g_partitions) {
    ReleaseRelocations(p);
    p.numfiles = 0;
    p.name[0] = '\0';
    p.archiveSize = 0;
  }
  g_userPointer = nullptr;
}

// Stores the name only; the disk is not touched until the table is needed. A null or overlong name
// leaves the partition unassigned, and the result is 0 either way. Size queries on open handles
// look into this table, so close them before reassigning.
s32 ADXF_SetPartitionFile(s32 ptid, const char* name) {
  if (!ZT_CHECK(ptid >= 0 && ptid < ADXF_PART_MAX)) return 0;
  AfsPartition& p = g_partitions[ptid];
  p.numfiles = 0;
  p.archiveSize = 0;
  ReleaseRelocations(p);
  p.name[0] = '\0';
  if (name && ZT_CHECK_TEXT(std::strlen(name) < sizeof p.name, "strlen(fname) < sizeof(partition.name)"))
    std::strcpy(p.name, name);
  return 0;
}

s32 ADXF_GetPartitionStatus() { return 64; }

ADXF ADXF_OpenFile(s32 ptid, s32 flid) {
  if (!ZT_CHECK(ptid >= 0 && ptid < ADXF_PART_MAX)) return nullptr;
  AfsReadHandle* h = nullptr;
  for (AfsReadHandle& c : g_handles) {
    if (c.ptid < 0) {
      h = &c;
      break;
    }
  }
  if (!h) return nullptr;
  AfsPartition& p = g_partitions[ptid];
  if (!ReadTable(p)) return nullptr;
  if (flid < 0 || flid >= p.numfiles || !EntryInArchive(p, flid)) return nullptr;
  const char* path = GetApplication()->CurrentPath(p.name);
  if (!path || !h->file.Open(path)) return nullptr;
  // The slot is claimed only once the file is open, so every failure above leaves it free.
  h->ptid = ptid;
  h->flid = flid;
  h->position = 0;
  h->requested = 0;
  h->sectorsRead = 0;
  h->buffer = h->postBuffer = nullptr;
  h->status = ADXF_STAT_OPEN;
  h->fileOffset = p.table[flid].offset;
  h->mode = AdxfModeFor(p.name, flid);
  return h;
}

s32 ADXF_GetFileSize(ADXF handle) {
  AfsReadHandle* h = InUse(handle);
  if (!h) return 0;
  return static_cast<s32>(g_partitions[h->ptid].table[h->flid].size);
}

s32 ADXF_GetFileSectors(ADXF handle) {
  AfsReadHandle* h = InUse(handle);
  if (!h) return 0;
  const u32 size = g_partitions[h->ptid].table[h->flid].size;
  // Rounds up: 2049 bytes need 2 sectors. The 64-bit sum keeps sizes near 4 GiB from wrapping.
  return static_cast<s32>((static_cast<u64>(size) + ADXF_SECTOR_SIZE - 1) / ADXF_SECTOR_SIZE);
}

// Returns n once the read has started, or 0 if it was refused. The destination must stay valid
// until the poll collects the read or the handle is closed.
s32 ADXF_ReadAsync(ADXF handle, s32 n, void* destination, u8 mode) {
  AfsReadHandle* h = InUse(handle);
  if (!h) return 0;
  // The handle's read record is in use until the running read is collected.
  if (!ZT_CHECK_TEXT(h->status != ADXF_STAT_READING, "no read in flight on the handle")) return 0;
  if (!ZT_CHECK(n >= 0)) return 0;
  u8* buffer = static_cast<u8*>(TranslateConsolePtr(destination));
  const u64 bytes = static_cast<u64>(n) * ADXF_SECTOR_SIZE;
  if (!ZT_CHECK_TEXT(ReadableTo(buffer, bytes), "destination inside the console-memory image")) return 0;
  h->sectorsRead = 0;
  h->requested = n;
  h->buffer = h->postBuffer = buffer;
  // An explicit mode stays on the handle, so a later read with ADXF_MODE_KEEP uses it as well.
  if (mode != ADXF_MODE_KEEP) h->mode = mode;
  // Reads continue where the last collected one ended: a file at 0x800 with one sector read goes
  // on at 0x1000.
  const u64 offset = static_cast<u64>(h->fileOffset) + h->position;
  if (!h->file.StartRead(&h->overlapped, buffer, static_cast<u32>(bytes), offset)) {
    // The position has not moved, so a repeated call asks for the same sectors.
    h->status = ADXF_STAT_OPEN;
    return 0;
  }
  h->status = ADXF_STAT_READING;
  return n;
}

void adxfExtraDestinationSet(void* base, u32 bytes) {
  g_extraBase = base && bytes ? static_cast<u8*>(base) : nullptr;
  g_extraBytes = g_extraBase ? bytes : 0;
}

// Compares distances instead of end addresses, so a huge byte count cannot wrap. Zero bytes at the
// exact end still count as inside.
s32 adxfExtraDestinationHolds(const void* p, u64 bytes) {
  if (!g_extraBase || !p) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(g_extraBase);
  return start >= base && start - base <= g_extraBytes && bytes <= g_extraBytes - (start - base) ? 1 : 0;
}

// For a block of 4096 bytes, a pointer 1024 bytes in gives 3072.
u32 adxfExtraDestinationBytesFrom(const void* p) {
  if (!g_extraBase || !p) return 0;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(g_extraBase);
  return start >= base && start - base < g_extraBytes ? g_extraBytes - static_cast<u32>(start - base) : 0;
}

s32 ADXF_GetStatus(ADXF handle) {
  AfsReadHandle* h = InUse(handle);
  return h ? h->status : 0;
}

s32 ADXF_GetNumReadSectors(ADXF handle) {
  AfsReadHandle* h = InUse(handle);
  return h ? h->sectorsRead : 0;
}

// The step that moves a handle from reading to read end, so it has to be called repeatedly while
// reads run. Handles with a pending request are passed over without waiting.
void ADXF_PollReads() {
  for (AfsReadHandle& h : g_handles) {
    if (h.ptid < 0 || h.status != ADXF_STAT_READING || h.overlapped.Pending()) continue;
    u32 got = 0;
    ZT_CHECK_TEXT(host::AsyncWait(&h.overlapped, &got), "AFS read succeeded");
    const u32 length = static_cast<u32>(h.requested) * ADXF_SECTOR_SIZE;
    // Advances by the sectors requested, not the bytes received, while the address pass below is
    // told how many bytes arrived.
    h.position += length;
    h.sectorsRead = h.requested;
    h.status = ADXF_STAT_READEND;
    if (h.mode != 0) PostProcess(h.ptid, h.mode, h.postBuffer, length, got, h.fileOffset);
  }
}

void ADXF_CloseFile(ADXF handle) {
  if (AfsReadHandle* h = InUse(handle)) FreeHandle(*h);
}

// Outputs are cleared first and the result is 0 in all cases, so callers judge success by what was
// filled in.
s32 ADXF_GetFnameRange(s32 ptid, s32 flid, char* name, u32* offset, u32* size) {
  if (offset) *offset = 0;
  if (size) *size = 0;
  if (name) name[0] = '\0';
  if (!ZT_CHECK(ptid >= 0 && ptid < ADXF_PART_MAX)) return 0;
  AfsPartition& p = g_partitions[ptid];
  // The result can be ignored: after a failed read numfiles is 0 and the flid check below refuses.
  // The archive name is still handed out.
  ReadTable(p);
  if (name) std::strcpy(name, p.name);
  if (!ZT_CHECK(flid >= 0 && flid < p.numfiles) || !EntryInArchive(p, flid)) return 0;
  if (offset) *offset = p.table[flid].offset;
  if (size) *size = p.table[flid].size;
  return 0;
}

void* ADXF_SetUserPointer(void* pointer) {
  g_userPointer = pointer;
  return pointer;
}

// Runs the address pass on a block without a handle, taking its full length as arrived. The buffer
// is not translated first.
void PostProcessBuffer(s32 ptid, u8 mode, u8* buffer, u32 length, u32 fileOffset) {
  if (!ZT_CHECK_TEXT(ReadableTo(buffer, length), "block inside the console-memory image")) return;
  PostProcess(ptid, mode, buffer, length, length, fileOffset);
}
