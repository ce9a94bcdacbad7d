// The file-entry lists of the load kinds 0..33, the program data behind every load script.
//
// Each kind's comment says which values are given and which are ours. Ours are the project's sample
// values: archive rows chosen from the archive names, file numbers counted from 0 in the order the files
// are named, and 0x20F00000 as the place texture files are read to.
//
// Texture groups. The three text fonts' files (file 0 of "E_FONTMAIN.AFS", "E_FONTBASIC.AFS" and
// "E_FONTSIMPLE.AFS") load the text drawer's font lists, their sheets kTextFontSheetStride apart. Every
// other type-0 or type-1 entry starts with a group of its own (ours): one list of one texture whose data
// is the file's start, so that the file's texture is loaded and kept under its global index, where the
// lists of the loaded blocks that draw with it find it. Owners that know more replace the group through
// loadFileList (the boot screens, the lettering fonts, the enemy kinds); the event demos' entries (kind 15)
// and entries whose place the owner fills in (destination 0) start without one, their owners name theirs
// at each load. The kit's writers read these same tables
// and groups, so kit-made archives and the program always agree.
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "HOST/base/report.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/textFonts.h"

namespace {

constexpr s32 kTextureBuffer = 0x20F00000;  // ours: where texture files are read
constexpr s32 kPlayerArchive = 4;           // PLAYER.AFS
constexpr s32 kPlayerFilesCommon = 34;      // ours: characters 0..16 take files 2c and 2c + 1
constexpr s32 kDemoKind = 15;               // the event demo names its texture group at each load

// The number of lists of each kind (given).
constexpr s32 kListCounts[kLoadKindCount] = {2,  1,  1, 1, 1, 17, 1,   6,  10, 10, 10,  10, 10, 23, 19, 35, 87,
                                             53, 64, 6, 4, 4, 2,  128, 72, 62, 2,  176, 1,  1,  1,  77, 1,  1};

using List = std::vector<LoadFileEntry>;

LoadFileEntry Entry(s32 archive, s32 file, s32 destination, s32 groupKind, s32 type, s32 tag = 0, s32 parameter = 0) {
  return LoadFileEntry{archive, file, destination, nullptr, groupKind, type, tag, parameter};
}
// The console address of an entry's place (0 for a place the owner fills in).
u32 ConsolePlace(s32 destination) {
  const u32 d = static_cast<u32>(destination);
  if (d >= 0x20000000u && d < 0x21000000u) return 0x8C000000u + (d - 0x20000000u);
  if (d >= 0x8C000000u && d <= 0x8CFFFFFFu) return d;
  return 0;
}

// The text drawer's font lists as the groups of the font files, one group for each place a font file is
// read to (the group names the sheets' places).
constexpr s32 kFontArchives[kTextFontCount] = {22, 23, 24};
struct FontGroup {
  u32 data[kTextFontSheets] = {};
  TextureGroupItem items[2] = {};
};
TextureGroupItem* FontGroupAt(s32 font, s32 destination) {
  static std::map<std::pair<s32, s32>, FontGroup> groups;
  FontGroup& g = groups[{font, destination}];
  for (u32 j = 0; j < kTextFontSheets; ++j) g.data[j] = ConsolePlace(destination) + j * kTextFontSheetStride;
  g.items[0] = {&textFontTextureLists[font], g.data};
  g.items[1] = {nullptr, nullptr};
  return g.items;
}

LoadFileEntry Texture(s32 archive, s32 file, s32 groupKind, s32 destination = kTextureBuffer) {
  LoadFileEntry e = Entry(archive, file, destination, groupKind, kLoadTextures);
  for (s32 f = 0; f < kTextFontCount; ++f)
    if (archive == kFontArchives[f] && file == 0) e.textures = FontGroupAt(f, destination);
  return e;
}
LoadFileEntry Data(s32 archive, s32 file, s32 destination) { return Entry(archive, file, destination, 0, kLoadData); }

// A character's 'PTEX' and 'PLAY' blocks into a player slot.
List Character(s32 character, u32 slotBase, s32 groupKind) {
  return {Entry(kPlayerArchive, 2 * character, static_cast<s32>(slotBase), groupKind, kLoadTexBlock),
          Entry(kPlayerArchive, 2 * character + 1, static_cast<s32>(slotBase + 0x1000), 0, kLoadPlayBlock)};
}

// Stage data set s: the stage archive and, for districts 1..3, the archive of their memory textures.
struct StageSet {
  s32 archive;
  s32 textures;  // -1: the stage textures are a texture file of the stage archive
};
constexpr StageSet kStageSets[7] = {{5, 6}, {11, 12}, {17, 18}, {77, -1}, {78, -1}, {79, -1}, {80, -1}};  // ours

// Ours: a set's texture files are read where its game data block goes, which is read after them. The
// texture buffer at 0x20F00000 holds the title's data block while the attract loop, which the title stands
// over, loads its stage sets; the game data block of the set before is done with once a set loads, and
// nothing reads past the block's own records (the area modules read the stage model's place at fixed
// addresses, so texels left behind there would be taken for stage data).
constexpr s32 kStageModelPlace = 0x20B00000;
constexpr s32 kGameDataPlace = 0x20980000;
List StageTextures(s32 s) {
  const StageSet& set = kStageSets[s];
  return {set.textures >= 0 ? Entry(set.textures, 0, kGameDataPlace, 1, kLoadMemTextures)
                            : Texture(set.archive, 0, 1, kGameDataPlace),
          Texture(2, 0, 2, kGameDataPlace), Texture(22, 0, 2, kGameDataPlace), Texture(25, 46, 2, kGameDataPlace)};
}
List StageData(s32 s) {
  return {Data(kStageSets[s].archive, 1, kStageModelPlace), Data(2, 1, kGameDataPlace), Data(25, 47, 0x20FF0000),
          Data(25, 48, 0x20AD0000)};
}

// The destination of graffiti image n by its size class (classes 0..2 where the loaded-image form reads
// them, 4..6 where the textures 700..702 are built from; class 3 is ours).
s32 GraffitiDestination(s32 n) {
  if (n < 37) return 0x20F00000;
  if (n < 74) return 0x20F20000;
  if (n < 111) return 0x20F40000;
  if (n < 116) return 0x20F00000;
  if (n < 136) return 0x20F80000;
  if (n < 156) return 0x20FA0000;
  return 0x20FB0000;
}

List Lists(s32 kind, s32 n) {
  switch (kind) {
    case 0:  // given: files 3 and 0 of row 0, group kind 7
      return {Texture(0, n == 0 ? 3 : 0, 7)};
    case 1:  // given: group kinds, the data's place; ours: archive row 1 and its files
      return {Texture(1, 0, 1), Texture(1, 1, 2), Data(1, 2, 0x20F00000)};
    case 2:  // given: file 1 of row 0, group kind 2
      return {Texture(0, 1, 2)};
    case 3:  // given: group kinds, the data's place; ours: the garage archive's files
      return {Texture(22, 0, 8), Texture(23, 0, 8), Texture(21, 0, 7), Texture(21, 1, 7), Data(21, 2, 0x20800000)};
    case 4:  // given: group kind 2, the data's place; ours: the mark-edit archive's files
      return {Texture(22, 0, 2), Texture(23, 0, 2), Texture(24, 0, 2), Texture(71, 0, 2), Data(71, 1, 0x20900000)};
    case 5:  // given: places, types, group kind 5; ours: files of the player archive
      return Character(n, 0x20800000, 5);
    case 6:  // given: type 8 and the two places; ours: the files and the group kind
      return {Entry(kPlayerArchive, kPlayerFilesCommon, 0x208E0000, 5, kLoadCommonBlock),
              Data(kPlayerArchive, kPlayerFilesCommon + 1, 0x208E1000)};
    case 7:  // given: player slot 1, group kind 6; ours: characters 10.. (the player preload's numbering)
      return Character(10 + n, 0x20A00000, 6);
    case 8: return Character(n, 0x20A00000, 6);
    case 9:  // given: slots and group kind; ours: character n
      return Character(n, 0x20800000, 2);
    case 10: return Character(n, 0x20A00000, 2);
    case 11: return Character(n, 0x20BE0000, 2);
    case 12: return Character(n, 0x20CE0000, 2);
    case 13:  // given: archive 25, files 2k and 2k + 1, destination 0 and group kind 7 until the enemy code fills them
      return {Entry(25, 2 * n, 0, 7, kLoadTextures), Entry(25, 2 * n + 1, 0, 0, kLoadData)};
    case 14: {  // given: the places and group kinds; ours: archives, files, and which half holds what
      if (n < 7) {
        List whole = StageTextures(n);
        for (const LoadFileEntry& e : StageData(n)) whole.push_back(e);
        return whole;
      }
      const s32 set = (n - 7) / 2;
      return (n - 7) % 2 == 0 ? StageTextures(set) : StageData(set);
    }
    case 15:  // given: the DEMO archives; ours: file 0 the textures (group kind 13, their group filled by the
              // demo player's load), file 1 the demo's data to console address 0x8C800000
      return {Texture(32 + n, 0, 13), Data(32 + n, 1, static_cast<s32>(0x8C800000u))};
    case 16:  // given: file 2n of the event archive, plain data to console address 0x8C900000
      return {Data(67, 2 * n, static_cast<s32>(0x8C900000u))};
    case 17:  // given: the place; ours: the mission-data archive, file n
      return {Data(27, n, 0x20DE0000)};
    case 18:  // given: the place; ours: the mission-set archive, file n
      return {Data(28, n, 0x20DE6000)};
    case 19:  // given: the place; ours: the play-demo archive, file n
      return {Data(70, n, 0x20FE0000)};
    case 20:  // given: type 1, group kinds 2..5, index 0 empty; ours: archives and files
      if (n == 0) return {};
      return {Entry(7 + n, 0, kTextureBuffer, n + 2, kLoadMemTextures)};
    case 21: {  // given: type 1, group kinds 2..5; ours: archives and files (rows 14 and 16 are never registered)
      const s32 archive[4] = {13, 15, 12, 12};
      return {Entry(archive[n], n == 3 ? 1 : 0, kTextureBuffer, n + 2, kLoadMemTextures)};
    }
    case 22:  // given: type 1, console address 0x8CDA0000; ours: the zone archives and group kinds
      return {Entry(19 + n, 0, static_cast<s32>(0x8CDA0000u), n + 2, kLoadMemTextures)};
    case 23:  // given: group kind 3; ours: the 3D font texture archive, file n
      return {Texture(72, n, 3)};
    case 24:  // given: glyph files at console address 0x8C800000; ours: the katakana archive, file n
      return {Data(74, n, static_cast<s32>(0x8C800000u))};
    case 25:  // the same for the Latin glyphs
      return {Data(73, n, static_cast<s32>(0x8C800000u))};
    case 26:  // given: the place of the test-play data; ours: archives, files, group kind 2
      if (n == 0) return {Texture(22, 0, 2), Texture(69, 0, 2)};
      return {Data(68, 0, 0x20FE0000)};
    case 27:  // given: the class ranges; ours: the places of class 3, file n of the graffiti archive
      return {Data(26, n, GraffitiDestination(n))};
    case 28:  // given: the place; ours: the loading archive's file 0
      return {Data(75, 0, 0x20F70000)};
    case 29:  // given: group kind 8 and the places; ours: the files
      return {Entry(76, 0, 0x20F00000, 8, kLoadTextures), Data(76, 2, 0x20D00000)};
    case 30: return {Entry(76, 1, 0x20F00000, 2, kLoadTextures), Texture(23, 0, 2), Data(76, 2, 0x20D00000)};
    case 31:  // given: types 4 and 5; ours: file n of the sound-effect archive as a one-shot bank for slot 1
      return {Entry(29, n, 0, 0, kLoadSoundBank, kTagSOSB, 1)};
    case 32:  // ours: the main font's file 0, group kind 2
      return {Texture(22, 0, 2)};
    case 33:  // given: the data's place; ours: the tutorial archive's files, group kind 2
      return {Texture(81, 0, 2), Data(81, 1, 0x209F0000)};
    default: return {};
  }
}

// A type-0 entry's own group: one list of one texture at the file's start.
struct FileTexture {
  TextureNameEntry name = {};
  TextureList list = {};
  u32 data[1] = {};
  TextureGroupItem items[2] = {};
};
// A type-1 entry's own group: one item naming entry 0 of one list, its image the file's start.
struct FileMemTexture {
  TextureNameEntry name = {};
  TextureList list = {};
  TextureMemSubItem subs[2] = {};
  TextureMemGroupItem items[2] = {};
};

struct Tables {
  std::vector<List> lists[kLoadKindCount];
  std::deque<FileTexture> fileTextures;
  std::deque<FileMemTexture> fileMemTextures;
  std::vector<LoadFileEntry*> pointers[kLoadKindCount];
  LoadFileEntry** writable[kLoadKindCount] = {};
  s32 counts[kLoadKindCount] = {};
  LoadFileEntry alt[2] = {Entry(29, 58, 0, 0, kLoadSoundBank, kTagSOSB, 255), Entry(kArchiveListEnd, 0, 0, 0, 0)};

  // A rebuild reuses the groups in order: the resident group tables may still name them.
  size_t nextTexture = 0;
  size_t nextMemTexture = 0;

  void GiveGroup(LoadFileEntry& e) {
    const u32 place = ConsolePlace(e.destination);
    if (e.textures || place == 0) return;
    if (e.type == kLoadTextures) {
      if (nextTexture == fileTextures.size()) fileTextures.emplace_back();
      FileTexture& t = fileTextures[nextTexture++];
      t.name = {};
      t.list = {&t.name, 1};
      t.data[0] = place;
      t.items[0] = {&t.list, t.data};
      t.items[1] = {nullptr, nullptr};
      e.textures = t.items;
    } else if (e.type == kLoadMemTextures) {
      if (nextMemTexture == fileMemTextures.size()) fileMemTextures.emplace_back();
      FileMemTexture& t = fileMemTextures[nextMemTexture++];
      t.name = {};
      t.list = {&t.name, 1};
      t.subs[0] = {&t.list, 0};
      t.subs[1] = {nullptr, 0};
      t.items[0] = {t.subs, place};
      t.items[1] = {nullptr, 0};
      e.textures = t.items;
    }
  }

  void Build() {
    nextTexture = 0;
    nextMemTexture = 0;
    for (s32 kind = 0; kind < kLoadKindCount; ++kind) {
      lists[kind].assign(kListCounts[kind], List{});
      pointers[kind].assign(kListCounts[kind], nullptr);
      for (s32 n = 0; n < kListCounts[kind]; ++n) {
        List& list = lists[kind][n];
        list = Lists(kind, n);
        if (kind != kDemoKind)
          for (LoadFileEntry& e : list) GiveGroup(e);
        list.push_back(Entry(kArchiveListEnd, 0, 0, 0, 0));
        pointers[kind][n] = list.data();
      }
      writable[kind] = pointers[kind].data();
      counts[kind] = kListCounts[kind];
    }
    alt[0] = Entry(29, 58, 0, 0, kLoadSoundBank, kTagSOSB, 255);
    alt[1] = Entry(kArchiveListEnd, 0, 0, 0, 0);
  }
};

Tables& Data() {
  static Tables* tables = [] {
    auto* t = new Tables;
    t->Build();
    return t;
  }();
  return *tables;
}

bool Known(s32 kind, s32 index) {
  return kind >= 0 && kind < kLoadKindCount && index >= 0 && index < Data().counts[kind];
}

}  // namespace

LoadFileEntry* loadFileList(s32 kind, s32 index) { return Known(kind, index) ? Data().writable[kind][index] : nullptr; }

s32 loadKindListCount(s32 kind) { return kind >= 0 && kind < kLoadKindCount ? Data().counts[kind] : 0; }

s32 loadFileListSet(s32 kind, s32 index, LoadFileEntry* list) {
  if (!ZT_CHECK_TEXT(Known(kind, index), "load kind and index of a list")) return 0;
  Data().writable[kind][index] = list;
  return 1;
}

LoadFileEntry* loadSoundBankAltList() { return Data().alt; }

void loadKindTableSet(s32 kind, LoadFileEntry** lists, s32 count) {
  if (!ZT_CHECK_TEXT(kind >= 0 && kind < kLoadKindCount, "load kind 0..33")) return;
  Tables& t = Data();
  t.writable[kind] = lists ? lists : t.pointers[kind].data();
  t.counts[kind] = lists ? count : kListCounts[kind];
}

void loadListsReset() { Data().Build(); }
