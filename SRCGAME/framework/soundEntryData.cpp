// The built-in sound-entry rows.
//
// The real rows of these tables are not known. Every row here is our own stand-in of the shape the kind
// calls for, with the first channel group of the kind:
//   positional one-shot kinds 1, 4..10, 16 and the value tables: {0, group, 1000.0, 0.5, 0.05, 1, 0}
//   sequence kinds 15 and 17:                                      {1, group, 1000.0, 0.5, 0.05, 1, 0}
//   kinds played at once (0 sequence, 2 and 3 one-shot):          {0 or 1, group, -1, -1, -1, 1, 1}
//   the streamed kind 18:                                          {2, 18, 1000.0, 0.5, 0.05, 1, 0}
// Each value table of its own has 16 rows, the most any of them may have.
//
// Rows of end mode 0 return their task to the caller, whose owner kills it once it is finished; an owner
// that drops the pointer instead leaves the finished task in the pool of 100 sound-effect ids, so these
// stand-in rows can fill that pool where the real rows would end by themselves.
#include "SRCGAME/framework/soundEntryData.h"

#include <array>

namespace {

constexpr SoundEntry Positional(s32 group) { return SoundEntry{kSoundKindOneShot, group, 1000.0f, 0.5f, 0.05f, 1, 0}; }
constexpr SoundEntry SequencePositional(s32 group) {
  return SoundEntry{kSoundKindSequence, group, 1000.0f, 0.5f, 0.05f, 1, 0};
}
constexpr SoundEntry AtOnce(s32 channelKind, s32 group) {
  return SoundEntry{channelKind, group, -1.0f, -1.0f, -1.0f, 1, 1};
}
constexpr SoundEntry Streamed() { return SoundEntry{kSoundKindStream, 18, 1000.0f, 0.5f, 0.05f, 1, 0}; }

template <s32 N>
constexpr std::array<SoundEntry, N> Rows(SoundEntry row) {
  std::array<SoundEntry, N> rows{};
  for (SoundEntry& r : rows) r = row;
  return rows;
}

constexpr auto kKind0 = Rows<16>(AtOnce(kSoundKindSequence, 9));
constexpr auto kKind1 = Rows<5>(Positional(0));
constexpr auto kKind2 = Rows<15>(AtOnce(kSoundKindOneShot, 2));
constexpr auto kKind3 = Rows<15>(AtOnce(kSoundKindOneShot, 2));
constexpr auto kKind4 = Rows<19>(Positional(0));
constexpr auto kKind5 = Rows<19>(Positional(5));
constexpr auto kKind6 = Rows<16>(Positional(2));
constexpr auto kKind7 = Rows<16>(Positional(3));
constexpr auto kKind8 = Rows<16>(Positional(3));
constexpr auto kKind9 = Rows<16>(Positional(4));
constexpr auto kKind10 = Rows<16>(Positional(5));
constexpr auto kKind15 = Rows<19>(SequencePositional(10));
constexpr auto kKind16 = Rows<49>(Positional(1));
constexpr auto kKind17 = Rows<17>(SequencePositional(10));
constexpr auto kKind18 = Rows<5>(Streamed());
// One set of rows serves every value table of its own: they are all alike.
constexpr auto kValueOwn = Rows<kSoundValueOwnRows>(Positional(3));

const SoundEntryTable kBuiltIn[kSoundEffectKindCount] = {
    {kKind0.data(), 16},  {kKind1.data(), 5},   {kKind2.data(), 15},  {kKind3.data(), 15}, {kKind4.data(), 19},
    {kKind5.data(), 19},  {kKind6.data(), 16},  {kKind7.data(), 16},  {kKind8.data(), 16}, {kKind9.data(), 16},
    {kKind10.data(), 16}, {nullptr, 0},         {nullptr, 0},         {nullptr, 0},        {nullptr, 0},
    {kKind15.data(), 19}, {kKind16.data(), 49}, {kKind17.data(), 17}, {kKind18.data(), 5},
};

SoundEntryTable g_kinds[kSoundEffectKindCount];
SoundEntryTable g_values[kSoundValueCount];
bool g_ready = false;

void Ready() {
  if (g_ready) return;
  soundEntryTablesReset();
}

}  // namespace

s32 soundValueSharedKind(s32 value) {
  switch (value) {
    case 34:
    case 37:
    case 42: return 8;
    case 35:
    case 38:
    case 43: return 9;
    case 36:
    case 39:
    case 44: return 10;
    default: return -1;
  }
}

SoundEntryTable soundEntryTable(s32 kind) {
  Ready();
  if (kind < 0 || kind >= kSoundEffectKindCount) return SoundEntryTable{nullptr, 0};
  return g_kinds[kind];
}

SoundEntryTable soundValueTable(s32 value) {
  Ready();
  if (value < kSoundValueFirst || value > kSoundValueLast) return SoundEntryTable{nullptr, 0};
  const s32 shared = soundValueSharedKind(value);
  if (shared >= 0) return g_kinds[shared];
  return g_values[value - kSoundValueFirst];
}

void soundEntryTableSet(s32 kind, const SoundEntry* rows, s32 count) {
  Ready();
  if (kind < 0 || kind >= kSoundEffectKindCount) return;
  g_kinds[kind] = rows ? SoundEntryTable{rows, count} : kBuiltIn[kind];
}

void soundValueTableSet(s32 value, const SoundEntry* rows, s32 count) {
  Ready();
  if (value < kSoundValueFirst || value > kSoundValueLast || soundValueSharedKind(value) >= 0) return;
  g_values[value - kSoundValueFirst] =
      rows ? SoundEntryTable{rows, count} : SoundEntryTable{kValueOwn.data(), kSoundValueOwnRows};
}

void soundEntryTablesReset() {
  g_ready = true;
  for (s32 k = 0; k < kSoundEffectKindCount; ++k) g_kinds[k] = kBuiltIn[k];
  for (s32 v = kSoundValueFirst; v <= kSoundValueLast; ++v)
    g_values[v - kSoundValueFirst] = soundValueSharedKind(v) >= 0
                                         ? SoundEntryTable{nullptr, 0}
                                         : SoundEntryTable{kValueOwn.data(), kSoundValueOwnRows};
}
