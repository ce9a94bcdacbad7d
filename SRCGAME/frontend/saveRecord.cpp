/*
 * Holds the one save record in memory and converts it to and from the scrambled data of the system
 * file. Scrambling copies the record, makes a random key and mixes the bytes in ascending order;
 * unscrambling undoes the same steps in descending order with the same partner rule, so the two
 * loops must change together. Decoding tries key rotations until the version word fits and then
 * brings the values into bounds. Reset and the counter change the record between
 * savedDataEditBegin and savedDataEditEnd.
 */
#include "SRCGAME/frontend/saveRecord.h"

#include <algorithm>
#include <cstring>

#include "BRANKEL/random.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/saveHooks.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/stageplay/hudCounters.h"

namespace {

SaveRecord MakeInitial() {
  SaveRecord r{};
  r.carried[3] = 0x3F;
  return r;
}
const SaveRecord kInitial = MakeInitial();
SaveRecord g_record = kInitial;

u8 RotateLeft(u8 v, s32 bits) { return static_cast<u8>((v << bits) | (v >> (8 - bits))); }
u8 RotateRight(u8 v, s32 bits) { return static_cast<u8>((v >> bits) | (v << (8 - bits))); }

// Position i's partner: i plus the signed key byte, brought back into the record once.
s32 Partner(s32 i, u8 key) {
  // The key byte counts as -128..127, so one correction is enough: with 1008 record bytes, i = 2
  // and key 0xFB (-5) give -3 and then 1005.
  s32 j = i + static_cast<s8>(key);
  if (j < 0) j += kSaveRecordBytes;
  if (j >= kSaveRecordBytes) j -= kSaveRecordBytes;
  return j;
}

u32 Version(const u8* data) {
  u32 v;
  std::memcpy(&v, data, sizeof v);
  return v;
}

constexpr s32 kTableKindTime = 1;
s32 TableKind(s32 table) { return table % 4; }

// Better entry first: times ascending with 0 (empty) last, everything else descending.
bool Better(const SaveRecordEntry& a, const SaveRecordEntry& b, bool time) {
  if (!time) return a.value > b.value;
  // An empty a is never better, not even than another empty entry; the sort in saveDataMerge needs
  // this strict order.
  if (a.value == 0) return false;
  return b.value == 0 || a.value < b.value;
}

}  // namespace

SaveRecord& saveRecord() { return g_record; }
const SaveRecord& saveRecordInitialImage() { return kInitial; }
u8* saveRecordBytes() { return reinterpret_cast<u8*>(&g_record); }

void saveDataReset() {
  SaveRecord& r = g_record;
  savedDataEditBegin();
  const u8 sound = r.soundOutput;
  const u8 vibration = r.vibration;
  r.version = kSaveRecordVersion;
  r.soundOutput = sound;
  r.vibration = vibration;
  graffitiTexturesInvalidate(7);
  std::memset(r.characterStates, 0, sizeof r.characterStates);
  r.characterStates[0] = 1;
  std::memset(r.cleared, 0, sizeof r.cleared);
  r.chapter = 0;
  std::memset(r.percentages, 0, sizeof r.percentages);
  std::memset(r.designs, 0, sizeof r.designs);
  for (s32 n = 0; n < kSaveRecordSpots; ++n) {
    graffitiSpotSet(n, 0);
    r.spots[n] = 0;
  }
  // Has to follow the loop above, which would clear these spots again.
  for (s32 level = 0; level < 3; ++level) graffitiSpotSet(level * kSaveRecordSpotLevelBytes, 1);
  r.clearCount = 0;
  std::memset(r.tables, 0, sizeof r.tables);
  std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
  std::memset(r.counters, 0, sizeof r.counters);
  r.flagByte = 0;
  r.flagWord = 0;
  savedDataEditEnd();
}

s32 saveRecordCounterAdd(s32 n) {
  if (!ZT_CHECK_TEXT(n >= 0 && n < 3, "save record counter 0..2")) return 0;
  u8& counter = g_record.counters[n];
  savedDataEditBegin();
  // Stops at 255; a further increment would wrap the byte to 0.
  if (counter < 255) ++counter;
  savedDataEditEnd();
  return counter;
}

void saveDataScramble(u8 out[kSaveSystemDataBytes]) {
  u8* data = out;
  u8* key = out + kSaveRecordBytes;
  std::memcpy(data, &g_record, kSaveRecordBytes);
  // Gives 1..255. A key byte of 0 would make a position its own partner, and unscrambling would
  // then turn that byte into 0; rotation cannot make a non-zero byte 0.
  for (s32 k = 0; k < kSaveKeyBytes; ++k) key[k] = static_cast<u8>(1 + ::rand() % 255);
  for (s32 i = 0; i < kSaveRecordBytes; ++i) {
    u8& k = key[i % kSaveKeyBytes];
    const s32 j = Partner(i, k);
    // With a = 0x12 and a partner of 0x34, position i becomes 0x26 and position j 0x12. The
    // inverse reads 0x26 and 0x12 and gets back 0x12 and 0x26 ^ 0x12 = 0x34.
    const u8 a = data[i];
    data[i] = a ^ data[j];
    data[j] = a;
    k = RotateLeft(k, kSaveKeyRotateBits);
  }
}

void saveDataUnscramble(u8 work[kSaveSystemDataBytes], s32 rotateBits) {
  u8* data = work;
  u8* key = work + kSaveRecordBytes;
  if (!ZT_CHECK_TEXT(rotateBits >= 1 && rotateBits <= 7, "key rotation 1..7") ||
      std::find(key, key + kSaveKeyBytes, 0) != key + kSaveKeyBytes) {
    // Wipes the version word, so the version test in saveDataDecode fails.
    std::memset(data, 0, 4);
    return;
  }
  // Last step first: later steps of the scramble worked on bytes that earlier ones had already
  // changed. The stored key is in its final rotated state, hence the rotation back before each
  // use.
  for (s32 i = kSaveRecordBytes - 1; i >= 0; --i) {
    u8& k = key[i % kSaveKeyBytes];
    k = RotateRight(k, rotateBits);
    const s32 j = Partner(i, k);
    const u8 c = data[i];
    const u8 d = data[j];
    data[i] = d;
    data[j] = c ^ d;
  }
}

bool saveDataDecode(const u8 data[kSaveSystemDataBytes], SaveRecord* out) {
  u8 work[kSaveSystemDataBytes];
  const u8* key = data + kSaveRecordBytes;
  const bool zeroKey = std::find(key, key + kSaveKeyBytes, 0) != key + kSaveKeyBytes;
  // The shared rotation first; a file written with another one still loads, and passes the same bounds.
  constexpr s32 kOrder[] = {kSaveKeyRotateBits, 1, 2, 4, 5, 6, 7};
  static_assert(kSaveKeyRotateBits == 3, "the retry order leaves out the shared rotation");
  for (s32 bits : kOrder) {
    // The previous attempt changed the work copy in place, so every rotation starts from the
    // stored bytes again.
    std::memcpy(work, data, sizeof work);
    saveDataUnscramble(work, bits);
    if (Version(work) == kSaveRecordVersion) {
      ZT_CHECK_TEXT(bits == kSaveKeyRotateBits, "system file scrambled with the shared key rotation");
      std::memcpy(out, work, kSaveRecordBytes);
      saveDataBound(out);
      return true;
    }
    if (zeroKey) break;
  }
  return false;
}

void saveDataBound(SaveRecord* r) {
  for (auto& table : r->tables) {
    for (SaveRecordEntry& e : table) {
      if (ZT_CHECK_TEXT(e.grade <= kSaveGradeMax && e.character <= kSaveCharacterMax,
                        "record entry grade 0..5 and character 0..15"))
        continue;
      e = SaveRecordEntry{};
    }
  }
  for (u8& state : r->characterStates) {
    if (!ZT_CHECK_TEXT(state <= kSaveStateMax, "character state 0..2")) state = 0;
  }
  for (u8& percent : r->percentages) {
    // Unlike the other fields, which fall back to 0, a percentage that is too high becomes 100.
    if (!ZT_CHECK_TEXT(percent <= kSavePercentMax, "completion percentage 0..100")) percent = kSavePercentMax;
  }
  for (u8& design : r->designs) {
    if (!ZT_CHECK_TEXT(design < 128, "chosen design 0..127")) design = 0;
  }
}

void saveDataMerge(SaveRecord* into, const SaveRecord& other) {
  for (s32 c = 0; c < kSaveRecordCharacters; ++c) {
    u8& mine = into->characterStates[c];
    const u8 theirs = other.characterStates[c];
    // The ranking is 1, then 2, then 0: a 2 here gives way to a 1 there, and a 1 here stays.
    if (mine != 1 && (theirs == 1 || theirs > mine)) mine = theirs;
  }
  if (other.clearCount > into->clearCount) {
    into->clearCount = other.clearCount;
    std::memcpy(into->cleared, other.cleared, sizeof into->cleared);
  }
  for (s32 p = 0; p < kSaveRecordPercentages; ++p)
    into->percentages[p] = std::max(into->percentages[p], other.percentages[p]);
  for (s32 t = 0; t < kSaveRecordTables; ++t) {
    SaveRecordEntry* mine = into->tables[t];
    const SaveRecordEntry* theirs = other.tables[t];
    if (TableKind(t) == 0) {
      // Tables of kind 0 hold one best per position, so entries are compared place by place and
      // not sorted together.
      for (s32 e = 0; e < kSaveRecordTableEntries; ++e)
        if (theirs[e].value > mine[e].value) mine[e] = theirs[e];
      continue;
    }
    const bool time = TableKind(t) == kTableKindTime;
    SaveRecordEntry both[2 * kSaveRecordTableEntries];
    std::copy(mine, mine + kSaveRecordTableEntries, both);
    std::copy(theirs, theirs + kSaveRecordTableEntries, both + kSaveRecordTableEntries);
    // Stable: of two equal entries the one already kept stays first.
    std::stable_sort(std::begin(both), std::end(both),
                     [time](const SaveRecordEntry& a, const SaveRecordEntry& b) { return Better(a, b, time); });
    std::copy(both, both + kSaveRecordTableEntries, mine);
  }
}
