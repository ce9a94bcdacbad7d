// The loader task 7: runs a load script of (kind, index) pairs, each naming a built-in list of files of the
// AFS archives, reads the files one after another into their places in the console-memory image and
// post-processes each by its type (texture groups into texture slots, blocks relocated, sound banks handed
// to the sound driver), then deletes itself. Callers wait until taskGet(7) answers null.
//
// Also here: the archive tables of the five languages and their registration, and the two tables of
// resident texture groups that the flow releases by kind.
#pragma once

#include <cstddef>

#include "BRANKEL/adxf.h"
#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/task.h"

struct SoundTransfer;

constexpr TaskId kTaskIdLoader = 7;
constexpr TaskId kTaskIdLoadingScreen = 11;

constexpr s32 kArchiveCount = 82;        // rows of each language's archive table
constexpr s32 kArchiveListEnd = 82;      // the archive word that ends a file-entry list
constexpr s32 kLoadKindCount = 34;       // kinds 0..33 name file-entry lists
constexpr s32 kLoadKindEnd = 34;         // the kind that ends a script
constexpr s32 kLoadScriptMaxPairs = 18;  // pairs before the end pair
constexpr s32 kLoadScriptCopyPairs = 20;
constexpr s32 kTextureGroupSlots = 20;
constexpr s32 kLoaderTextureBudgetMs = 20;
constexpr s32 kLoaderStepsWhileHidden = 20;

// Entry types: where a file is read and what is done with it once read.
enum LoadFileType : s32 {
  kLoadTextures = 0,       // texture group, kept in table A
  kLoadMemTextures = 1,    // memory-texture group, kept in table B
  kLoadData = 2,           // plain data, the archive's relocation kept
  kLoadData3 = 3,          // the same
  kLoadSoundBank = 4,      // sound bank by tag, read to 0x20F00000
  kLoadSoundBankSlot = 5,  // sound bank into the loader's bank slot
  kLoadPlayBlock = 6,      // 'PLAY' block, relocated
  kLoadTexBlock = 7,       // 'PTEX' block, relocated, then its texture group as type 0
  kLoadCommonBlock = 8,    // the common block, relocated, then its texture group as type 0
};

// Texture group (type 0): items ended by a null list; entry j of the list takes its texels from data[j]
// (a console or image address of PVR data).
struct TextureGroupItem {
  TextureList* list;
  u32* data;
};
static_assert(sizeof(TextureGroupItem) == 8);

// Memory-texture group (type 1): items ended by a null sub-item array; every sub-item (ended by a null
// list) names one entry of one list, all loaded from the item's image.
struct TextureMemSubItem {
  TextureList* list;
  s32 entry;
};
struct TextureMemGroupItem {
  TextureMemSubItem* entries;
  u32 image;
};
static_assert(sizeof(TextureMemSubItem) == 8 && sizeof(TextureMemGroupItem) == 8);

// One row of a file-entry list; a list ends with a row whose archive is 82.
struct LoadFileEntry {
  s32 archive;      // row 0..81 of the language's archive table
  s32 file;         // file number in the archive
  s32 destination;  // image address, or console address 0x8C000000 + x; 0 where the owner fills it in
  void* textures;   // type 0: TextureGroupItem array; type 1: TextureMemGroupItem array; else null
  s32 groupKind;    // the kind under which the loaded texture group is kept
  s32 type;         // LoadFileType
  s32 tag;          // sound banks: four letters read as a little-endian word ("SOSB", ...)
  s32 parameter;    // sound banks: the parameter byte (bank number or 255)
};
static_assert(sizeof(LoadFileEntry) == 32);
static_assert(offsetof(LoadFileEntry, file) == 4 && offsetof(LoadFileEntry, destination) == 8 &&
              offsetof(LoadFileEntry, textures) == 12 && offsetof(LoadFileEntry, groupKind) == 16 &&
              offsetof(LoadFileEntry, type) == 20 && offsetof(LoadFileEntry, tag) == 24 &&
              offsetof(LoadFileEntry, parameter) == 28);

// The four-letter tags of sound banks, as the entries hold them.
constexpr s32 LoadTag(char a, char b, char c, char d) {
  return static_cast<s32>(u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16 | u32(u8(d)) << 24);
}
constexpr s32 kTagSOSB = LoadTag('S', 'O', 'S', 'B');
constexpr s32 kTagSMSB = LoadTag('S', 'M', 'S', 'B');
constexpr s32 kTagSMPB = LoadTag('S', 'M', 'P', 'B');
constexpr s32 kTagSFPB = LoadTag('S', 'F', 'P', 'B');
constexpr s32 kTagSFOB = LoadTag('S', 'F', 'O', 'B');

struct LoadScriptPair {
  s32 kind;
  s32 index;
};
static_assert(sizeof(LoadScriptPair) == 8);

// The one file slot of the program: only one loader reads at a time.
struct LoadFileSlot {
  ADXF handle;
  s32 inUse;
};

// Task 7's record.
struct LoaderTaskRecord {
  TaskRecord task;
  LoadFileSlot* fileSlot;  // null while not held
  TextureGroupItem* groupStart;
  TextureGroupItem* groupCursor;
  TextureMemGroupItem* memStart;
  TextureMemGroupItem* memCursor;
  s32 state;  // 0..16
  SoundTransfer* transfer;
  s32 sectors;      // file size in 2048-byte sectors
  s32 sectorsRead;  // so far
  s32 stepCount;
  LoadFileEntry* entry;  // the current file entry
  LoadScriptPair* pair;  // the current pair of the inline copy
  s32 pairCounter;
  s32 bankSlotFlag;  // set: every entry is a sound bank for bankSlot
  s32 bankSlot;
  LoadScriptPair script[kLoadScriptCopyPairs];
};
static_assert(sizeof(LoaderTaskRecord) == 328);
static_assert(offsetof(LoaderTaskRecord, fileSlot) == 108 && offsetof(LoaderTaskRecord, state) == 128 &&
              offsetof(LoaderTaskRecord, transfer) == 132 && offsetof(LoaderTaskRecord, stepCount) == 144 &&
              offsetof(LoaderTaskRecord, entry) == 148 && offsetof(LoaderTaskRecord, pairCounter) == 156 &&
              offsetof(LoaderTaskRecord, bankSlotFlag) == 160 && offsetof(LoaderTaskRecord, bankSlot) == 164 &&
              offsetof(LoaderTaskRecord, script) == 168);

// A slot of the resident texture-group tables A (types 0, 7, 8) and B (type 1).
struct TextureGroupSlot {
  s32 groupKind;
  void* group;
  s32 used;
};

// One row of a language's archive table; a row without folder is not registered.
struct ArchiveTableRow {
  const char* file;
  const char* folder;
};

// The table of a language (0 Japanese, 1 English, 2 German, 3 French, 4 Spanish); null for others.
const ArchiveTableRow* archiveTable(s32 language);
// Registers the rows of the language word's table with the archive layer and clears both texture-group
// tables.
void archivesRegister();
// The file name archivesRegister gave the row, null when it registered none there.
const char* archiveRegisteredName(s32 row);

// The task's callbacks. A loader is made with taskCreateArg (parent, loaderExec, loaderDisplayNone,
// loaderInit, loaderDestroy, sizeof(LoaderTaskRecord), 7, script address, flags); loaderInitEnemy takes an
// enemy kind and loaderInitList a LoadFileEntry list in place of the script.
void loaderInit(TaskRecord* task, s32 script);
void loaderInitEnemy(TaskRecord* task, s32 enemyKind);
void loaderInitList(TaskRecord* task, s32 list);
void loaderExec(TaskRecord* task);
void loaderDisplayNone(TaskRecord* task);
void loaderDestroy(TaskRecord* task);

// One step of the step machine.
void loaderStep(LoaderTaskRecord* loader);
void loaderSelectList(TaskRecord* task);
s32 loaderTakeFileSlot(TaskRecord* task);
void loaderReleaseFileSlot(TaskRecord* task);

// The resident texture-group tables.
void textureGroupRecord(TextureGroupItem* group, s32 groupKind);
void textureMemGroupRecord(TextureMemGroupItem* group, s32 groupKind);
// Kind 4 releases every group, kind 12 every group of a kind above 6.
void textureGroupRelease(s32 groupKind);
// Kind 9 releases every group.
void textureMemGroupRelease(s32 groupKind);
TextureGroupSlot* textureGroupTableA();
TextureGroupSlot* textureGroupTableB();

// The program's one file slot (for the tests' checks).
LoadFileSlot* loaderFileSlot();

// The file-entry lists of load kinds 0..33: writable program data (the enemy code rewrites kind 13's rows,
// the area slots the rows and texture addresses of kinds 20 to 22, the sound manager entry 55 of kind 31).
// Null for a kind or index without a list.
LoadFileEntry* loadFileList(s32 kind, s32 index);
// The number of lists of a kind (0 outside 0..33).
s32 loadKindListCount(s32 kind);
// Points (kind, index) at another list; answers 0 when the kind has no such index.
s32 loadFileListSet(s32 kind, s32 index, LoadFileEntry* list);
// The one-file list {archive 29, file 58, "SOSB", bank slot 255} that the sound manager puts at entry 55 of
// kind 31.
LoadFileEntry* loadSoundBankAltList();
// Replaces a kind's table (tests install kit-made tables); loadListsReset restores the built-in data.
void loadKindTableSet(s32 kind, LoadFileEntry** lists, s32 count);
void loadListsReset();
