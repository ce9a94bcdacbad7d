#include "SRCGAME/framework/loader.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundTasks.h"

namespace {

constexpr u32 kBankBuffer = 0x20F00000;  // where sound banks are read and transferred from
constexpr s32 kTextureTableSize = 500;
constexpr u32 kMemoryTexture = KPD_TEXATTR_TYPE_MEMORY;
// The most entries of one texture list the loader names at a time.
constexpr u32 kMaxListEntries = 1024;

LoadFileSlot g_fileSlot{};
TextureGroupSlot g_tableA[kTextureGroupSlots] = {};
TextureGroupSlot g_tableB[kTextureGroupSlots] = {};
const char* g_registered[kArchiveCount] = {};
// The texture descriptions the names of the list being loaded point at.
TextureInfo g_infos[kMaxListEntries];
// The entry whose failing open has been reported, and how it failed (one report for all its retries).
const LoadFileEntry* g_reported = nullptr;
const char* g_reportedProblem = nullptr;

// The thread variant of the texture states.
std::atomic<s32> g_threadDone{0};
ThreadHandle g_thread = nullptr;

LoaderTaskRecord* Loader(TaskRecord* task) { return reinterpret_cast<LoaderTaskRecord*>(task); }
template <typename T>
T* AddressPtr(u32 address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

s32 TypeOf(const LoaderTaskRecord* loader) { return loader->bankSlotFlag ? kLoadSoundBankSlot : loader->entry->type; }

const char* ArchiveName(s32 archive, char* buffer, size_t size) {
  const char* name = archiveRegisteredName(archive);
  if (name) {
    std::snprintf(buffer, size, "\"%s\"", name);
  } else {
    std::snprintf(buffer, size, "row %d (not registered)", archive);
  }
  return buffer;
}

// The first failing attempt on an entry says what is missing and where; the retries stay silent.
void ReportFileProblem(const LoaderTaskRecord* loader, const char* problem) {
  if (g_reported == loader->entry && g_reportedProblem == problem) return;
  g_reported = loader->entry;
  g_reportedProblem = problem;
  char name[300];
  const char* folder = GetApplication()->CurrentPath(nullptr);
  std::fprintf(stderr, "zubtok: file %d of archive %s %s (looked for in \"%s\"; load kind %d, index %d); retrying\n",
               loader->entry->file, ArchiveName(loader->entry->archive, name, sizeof name), problem,
               folder ? folder : "?", loader->pair->kind, loader->pair->index);
}

void ReportSkippedEntry(const LoaderTaskRecord* loader, const char* why) {
  char name[300];
  char text[160];
  std::snprintf(text, sizeof text, "load kind %d index %d file %d of archive %d", loader->pair->kind,
                loader->pair->index, loader->entry->file, loader->entry->archive);
  std::fprintf(stderr, "zubtok: file %d of archive %s %s (load kind %d, index %d); skipped\n", loader->entry->file,
               ArchiveName(loader->entry->archive, name, sizeof name), why, loader->pair->kind, loader->pair->index);
  LogUnimplemented(text);
}

void ReportUnknownList(s32 kind, s32 index) {
  char text[80];
  std::snprintf(text, sizeof text, "load list kind %d index %d", kind, index);
  std::fprintf(stderr, "zubtok: load kind %d index %d names no file list; skipped\n", kind, index);
  LogUnimplemented(text);
}

// Where the entry's file is read: the destination's place inside the image (a console address, or an
// image address as the game names it or as it lies here) or inside the registered extra block, or null
// when there is none.
u8* DestinationOf(s32 destination) {
  const u32 d = static_cast<u32>(destination);
  if (adxfExtraDestinationHolds(AddressPtr<void>(d), 1)) return AddressPtr<u8>(d);
  if (d >= 0x8C000000u && d <= 0x8CFFFFFFu) return static_cast<u8*>(TranslateConsolePtr(AddressPtr<void>(d)));
  if (imageHolds(d, 1)) return AddressPtr<u8>(d);
  if (d >= host::kNominalImageBase && d - host::kNominalImageBase < host::kImageSize) return ImagePtr(d);
  return nullptr;
}

u8* TargetOf(const LoaderTaskRecord* loader) {
  const s32 type = TypeOf(loader);
  if (type == kLoadSoundBank || type == kLoadSoundBankSlot) return ImagePtr(kBankBuffer);
  return DestinationOf(loader->entry->destination);
}

u8 ReadModeOf(s32 type) {
  return type == kLoadData || type == kLoadData3 || type == kLoadPlayBlock ? ADXF_MODE_KEEP : 0;
}

// Makes the first entry of the current pair's list current, skipping the pairs whose list is not known
// (reported). False when the script ends on the way.
bool SelectFrom(LoaderTaskRecord* loader) {
  for (;;) {
    const LoadScriptPair& pair = *loader->pair;
    if (pair.kind == kLoadKindEnd) return false;
    if (LoadFileEntry* list = loadFileList(pair.kind, pair.index)) {
      loader->entry = list;
      return true;
    }
    ReportUnknownList(pair.kind, pair.index);
    ++loader->pair;
    ++loader->pairCounter;
  }
}

// The next entry; at the end of the list the next pair's list (state 15 when the script ends).
void NextEntry(LoaderTaskRecord* loader) {
  g_reported = nullptr;
  ++loader->entry;
  if (loader->entry->archive != kArchiveListEnd) {
    loader->state = 2;
    return;
  }
  ++loader->pair;
  ++loader->pairCounter;
  loader->state = SelectFrom(loader) ? 2 : 15;
}

void CloseFile(LoaderTaskRecord* loader) {
  if (!loader->fileSlot) return;
  ADXF_CloseFile(loader->fileSlot->handle);
  loader->fileSlot->handle = nullptr;
}

// The first step of a loader whose inline copy is filled: the current pair and its list, the file slot.
void Start(TaskRecord* task, bool listGiven) {
  LoaderTaskRecord* loader = Loader(task);
  g_reported = nullptr;
  loader->pair = loader->script;
  if (!listGiven && !SelectFrom(loader)) {
    taskKill(task);  // no pair names a known list: nothing to load
    return;
  }
  ++loader->pairCounter;
  loader->state = 0;
  loaderTakeFileSlot(task);
  loader->bankSlotFlag = 0;
  loader->stepCount = 0;
}

// Whether an item of a group that lies inside the image may be read; a group in the program's own data
// is read as it stands.
bool ItemReadable(const void* item, bool inImage) {
  return !inImage || ZT_CHECK_TEXT(imageRecord(item, 8), "texture group item inside the image");
}
bool ListUsable(const TextureList* list, const u32* data, bool inImage) {
  if (!inImage) return true;
  return ZT_CHECK_TEXT(imageRecord(list, sizeof *list) &&
                           imageRecord(list->entries, u64(list->count) * sizeof(TextureNameEntry)) &&
                           imageRecord(data, u64(list->count) * 4),
                       "texture list and its data inside the image");
}

// The texture list of a memory-texture sub-item that lies inside the image must lie there too.
bool SubListReadable(const TextureMemSubItem* sub, bool inImage) {
  return !inImage || ZT_CHECK_TEXT(imageRecord(sub->list, sizeof(TextureList)), "texture list inside the image");
}

// Names every entry of the list after its data address: memory textures described by the loader.
bool FillNames(TextureList* list, const u32* data) {
  auto* entries = static_cast<TextureNameEntry*>(TranslateConsolePtr(list->entries));
  if (!entries || !data) return true;
  // The count as checked: loaded entries may overlap the list and change it while they are named.
  const u32 count = list->count;
  if (!ZT_CHECK_TEXT(count <= kMaxListEntries, "texture list of at most 1024 entries")) return false;
  kpAllowTextureInfoArray(g_infos, kMaxListEntries);
  for (u32 j = 0; j < count; ++j) {
    kpInitTextureInfo(&g_infos[j], AddressPtr<void>(data[j]), 0, 0, 0);
    kpSetTextureName(&entries[j], &g_infos[j], 0, kMemoryTexture);
  }
  return true;
}

enum class Progress { kDone, kWaiting, kOutOfTime };

// Loads the type-0 group from the cursor; with a budget it stops once more than 20 ms have passed.
Progress LoadTextureItems(LoaderTaskRecord* loader, bool budget) {
  const u64 begin = dvGetMilliseconds();
  const bool inImage = imageHolds(loader->groupStart, 8);
  while (ItemReadable(loader->groupCursor, inImage) && loader->groupCursor->list) {
    TextureGroupItem* item = loader->groupCursor;
    // The list and data as checked: naming the entries may overwrite loaded records that overlap them,
    // so the retry checks them again.
    TextureList* list = item->list;
    const u32* data = item->data;
    if (ListUsable(list, data, inImage) && FillNames(list, data)) {
      if (!musicStreamSettled()) return Progress::kWaiting;
      if (kpLoadTexture(list) < 0) {
        kpGarbageTexture(kTextureTableSize);
        if (!ListUsable(list, data, inImage) || !FillNames(list, data) || kpLoadTexture(list) < 0) {
          kpCalcTexture(0);
          kpCalcTexture(1);
        }
      }
    }
    ++loader->groupCursor;
    if (budget && dvGetMilliseconds() - begin > u64(kLoaderTextureBudgetMs) &&
        ItemReadable(loader->groupCursor, inImage) && loader->groupCursor->list)
      return Progress::kOutOfTime;
  }
  return Progress::kDone;
}

s32 LoadMemEntry(TextureMemSubItem* sub, TextureInfo* info) {
  auto* entries = static_cast<TextureNameEntry*>(TranslateConsolePtr(sub->list->entries));
  kpSetTextureName(&entries[sub->entry], info, 0, kMemoryTexture);
  kpSetTextureList(sub->list);
  return kpLoadTextureNum(static_cast<u32>(sub->entry));
}

// Loads the type-1 group from the cursor; the same budget.
Progress LoadMemItems(LoaderTaskRecord* loader, bool budget) {
  const u64 begin = dvGetMilliseconds();
  const bool inImage = imageHolds(loader->memStart, 8);
  while (ItemReadable(loader->memCursor, inImage) && loader->memCursor->entries) {
    TextureMemGroupItem* item = loader->memCursor;
    if (!musicStreamSettled()) return Progress::kWaiting;
    kpAllowTextureInfoArray(g_infos, kMaxListEntries);
    TextureInfo* info = &g_infos[0];
    kpInitTextureInfo(info, AddressPtr<void>(item->image), 0, 0, 0);
    const bool subsInImage = imageHolds(item->entries, 8);
    for (TextureMemSubItem* sub = item->entries; ItemReadable(sub, subsInImage) && sub->list; ++sub) {
      if (!SubListReadable(sub, subsInImage)) continue;
      const TextureNameEntry* entries = static_cast<TextureNameEntry*>(TranslateConsolePtr(sub->list->entries));
      if (!ZT_CHECK_TEXT(entries && sub->entry >= 0 && u32(sub->entry) < sub->list->count,
                         "memory texture entry inside its list"))
        continue;
      if (LoadMemEntry(sub, info) < 0) {
        kpGarbageTexture(kTextureTableSize);
        if (LoadMemEntry(sub, info) < 0) {
          kpCalcTexture(0);
          kpCalcTexture(1);
        }
      }
    }
    ++loader->memCursor;
    if (budget && dvGetMilliseconds() - begin > u64(kLoaderTextureBudgetMs) &&
        ItemReadable(loader->memCursor, inImage) && loader->memCursor->entries)
      return Progress::kOutOfTime;
  }
  return Progress::kDone;
}

void FinishTextures(LoaderTaskRecord* loader) {
  textureGroupRecord(loader->groupStart, loader->entry->groupKind);
  loader->state = 13;
}
void FinishMemTextures(LoaderTaskRecord* loader) {
  textureMemGroupRecord(loader->memStart, loader->entry->groupKind);
  loader->state = 13;
}

// The thread variant: the whole group at once, waiting for the music stream by yielding.
u32 TextureThread(void* parameter) {
  auto* loader = static_cast<LoaderTaskRecord*>(parameter);
  while (LoadTextureItems(loader, false) == Progress::kWaiting) YieldThread();
  textureGroupRecord(loader->groupStart, loader->entry->groupKind);
  g_threadDone.store(1);
  return 0;
}
u32 MemTextureThread(void* parameter) {
  auto* loader = static_cast<LoaderTaskRecord*>(parameter);
  while (LoadMemItems(loader, false) == Progress::kWaiting) YieldThread();
  textureMemGroupRecord(loader->memStart, loader->entry->groupKind);
  g_threadDone.store(1);
  return 0;
}

void JoinThread() {
  if (!g_thread) return;
  JoinThreadHandle(g_thread);
  g_thread = nullptr;
}

// Types 4 and 5: the bank read to 0x20F00000 goes to the sound driver.
void TransferBank(LoaderTaskRecord* loader, s32 slot) {
  const LoadFileEntry& entry = *loader->entry;
  const u32 size = (static_cast<u32>(ADXF_GetFileSize(loader->fileSlot->handle)) + 31u) & ~31u;
  SoundDriverAllocTransfer(&loader->transfer);
  SoundDriverSetupTransfer(loader->transfer, ImageAddress(kBankBuffer), size, 0xFFFFFFFFu, 0);
  SoundDriverRequest(loader->transfer, static_cast<u32>(entry.tag), slot, entry.file);
  SoundDriverFlushRequest();
}

void PostProcess(LoaderTaskRecord* loader) {
  LoadFileEntry& entry = *loader->entry;
  switch (TypeOf(loader)) {
    case kLoadTextures:
      loader->groupStart = loader->groupCursor = static_cast<TextureGroupItem*>(entry.textures);
      loader->state = 6;
      return;
    case kLoadMemTextures:
      loader->memStart = loader->memCursor = static_cast<TextureMemGroupItem*>(entry.textures);
      loader->state = 11;
      return;
    case kLoadData:
    case kLoadData3: loader->state = 13; return;
    case kLoadSoundBank: {
      if (!musicStreamSettled()) return;
      const s32 parameter = entry.parameter & 0xFF;
      TransferBank(loader, parameter);
      if (entry.tag == kTagSOSB) soundNoteBankLoaded(0, parameter, loader->pair->index);
      if (entry.tag == kTagSMSB) soundNoteBankLoaded(1, parameter, loader->pair->index);
      loader->state = 12;
      return;
    }
    case kLoadSoundBankSlot:
      if (!musicStreamSettled()) return;
      TransferBank(loader, loader->bankSlot);
      soundNoteBankLoaded(0, loader->bankSlot, loader->pair->index);
      loader->state = 12;
      return;
    case kLoadPlayBlock:
      playBlockRelocate(TargetOf(loader));
      loader->state = 13;
      return;
    case kLoadTexBlock:
    case kLoadCommonBlock: {
      TextureGroupItem* group =
          TypeOf(loader) == kLoadTexBlock ? texBlockRelocate(TargetOf(loader)) : commonBlockRelocate();
      loader->groupStart = loader->groupCursor = group;
      // A block without a texture group has nothing more to load.
      loader->state = group ? 6 : 13;
      return;
    }
    default:
      ZT_CHECK_TEXT(false, "file entry type 0..8");
      loader->state = 13;
      return;
  }
}

// State 2: the next file is opened, or the entry is skipped when it cannot be loaded as it stands.
void OpenFile(LoaderTaskRecord* loader) {
  const LoadFileEntry& entry = *loader->entry;
  const s32 type = TypeOf(loader);
  if ((type == kLoadTextures || type == kLoadMemTextures) && !entry.textures) {
    ReportSkippedEntry(loader, "is a texture file whose texture group is not known");
    NextEntry(loader);
    return;
  }
  if (!TargetOf(loader)) {
    ZT_CHECK_TEXT(false, "load destination inside the console-memory image");
    ReportSkippedEntry(loader, "has no place inside the console-memory image to be read to");
    NextEntry(loader);
    return;
  }
  ADXF handle = ADXF_OpenFile(entry.archive, entry.file);
  if (!handle) {
    ReportFileProblem(loader, "cannot be opened");
    return;
  }
  loader->fileSlot->handle = handle;
  loader->sectors = ADXF_GetFileSectors(handle);
  if (loader->sectors == 0) {
    // Retried with a fresh open: the handle goes back, so that the retries do not use up the handles.
    ReportFileProblem(loader, "is empty");
    CloseFile(loader);
    return;
  }
  loader->state = 3;
}

void StartRead(LoaderTaskRecord* loader) {
  if (!musicStreamSettled()) return;
  dvLoaderHook1();
  dvLoaderHook2();
  const s32 sectors = loader->sectors;
  if (ADXF_ReadAsync(loader->fileSlot->handle, sectors, TargetOf(loader), ReadModeOf(TypeOf(loader))) != sectors) {
    // A read that does not fit its place would never finish.
    ReportSkippedEntry(loader, "does not fit its place in the console-memory image");
    CloseFile(loader);
    NextEntry(loader);
    return;
  }
  loader->state = 4;
}

}  // namespace

const char* archiveRegisteredName(s32 row) { return row >= 0 && row < kArchiveCount ? g_registered[row] : nullptr; }

void archivesRegister() {
  const ArchiveTableRow* table = archiveTable(gameLanguage);
  if (!ZT_CHECK_TEXT(table != nullptr, "language word 0..4")) table = archiveTable(1);
  for (s32 row = 0; row < kArchiveCount; ++row) {
    g_registered[row] = nullptr;
    if (!table[row].folder) continue;
    ADXF_SetPartitionFile(row, table[row].file);
    g_registered[row] = table[row].file;
  }
  for (TextureGroupSlot& slot : g_tableA) slot.used = 0;
  for (TextureGroupSlot& slot : g_tableB) slot.used = 0;
}

void loaderInit(TaskRecord* task, s32 script) {
  LoaderTaskRecord* loader = Loader(task);
  const auto* pairs = AddressPtr<const LoadScriptPair>(static_cast<u32>(script));
  s32 count = 0;
  if (pairs)
    while (count < kLoadScriptCopyPairs && pairs[count].kind != kLoadKindEnd) ++count;
  if (count == 0) {
    taskKill(task);
    return;
  }
  // A longer script would not fit the inline copy with its end pair.
  if (!ZT_CHECK_TEXT(count <= kLoadScriptMaxPairs, "load script of at most 18 pairs")) {
    taskKill(task);
    return;
  }
  std::memcpy(loader->script, pairs, sizeof(LoadScriptPair) * (count + 1));
  Start(task, false);
}

void loaderInitEnemy(TaskRecord* task, s32 enemyKind) {
  const LoadScriptPair script[2] = {{13, enemyKind}, {kLoadKindEnd, 0}};
  loaderInit(task, static_cast<s32>(reinterpret_cast<uintptr_t>(script)));
}

void loaderInitList(TaskRecord* task, s32 list) {
  LoaderTaskRecord* loader = Loader(task);
  auto* entries = AddressPtr<LoadFileEntry>(static_cast<u32>(list));
  if (!entries) {
    taskKill(task);
    return;
  }
  // The list stands for the script's one pair; the script ends after it.
  loader->script[0] = {-1, 0};
  loader->script[1] = {kLoadKindEnd, 0};
  loader->entry = entries;
  Start(task, true);
}

void loaderExec(TaskRecord* task) {
  LoaderTaskRecord* loader = Loader(task);
  if (drawEnabled && !taskGet(kTaskIdLoadingScreen)) {
    loaderStep(loader);
    return;
  }
  for (s32 i = 0; i < kLoaderStepsWhileHidden && !(task->flags & kTaskKill); ++i) loaderStep(loader);
}

void loaderDisplayNone(TaskRecord*) {}

void loaderDestroy(TaskRecord* task) {
  LoaderTaskRecord* loader = Loader(task);
  JoinThread();
  if (loader->transfer) loader->transfer = SoundDriverFreeTransfer(loader->transfer);
  if (loader->fileSlot) {
    loaderReleaseFileSlot(task);
    loader->state = 16;
  }
}

void loaderSelectList(TaskRecord* task) {
  LoaderTaskRecord* loader = Loader(task);
  if (!SelectFrom(loader)) loader->state = 15;
}

s32 loaderTakeFileSlot(TaskRecord* task) {
  LoaderTaskRecord* loader = Loader(task);
  if (loader->fileSlot || !g_fileSlot.inUse) {
    g_fileSlot.inUse = 1;
    loader->fileSlot = &g_fileSlot;
    loader->state = 2;
    return 1;
  }
  loader->state = 1;
  return 0;
}

void loaderReleaseFileSlot(TaskRecord* task) {
  LoaderTaskRecord* loader = Loader(task);
  if (!loader->fileSlot) return;
  ADXF_CloseFile(loader->fileSlot->handle);
  loader->fileSlot->handle = nullptr;
  loader->fileSlot->inUse = 0;
  loader->fileSlot = nullptr;
}

void loaderStep(LoaderTaskRecord* loader) {
  TaskRecord* task = &loader->task;
  ++loader->stepCount;
  switch (loader->state) {
    case 0:
      soundLoaderHook();
      loader->state = 1;
      [[fallthrough]];
    case 1:
      if (!loaderTakeFileSlot(task)) return;
      [[fallthrough]];
    case 2:
      if (loader->entry->archive == kArchiveListEnd) {
        loader->state = 16;  // an empty list ends the whole script
        return;
      }
      OpenFile(loader);
      return;
    case 3: StartRead(loader); return;
    case 4: {
      const s32 status = ADXF_GetStatus(loader->fileSlot->handle);
      if (status == ADXF_STAT_OPEN || status == ADXF_STAT_READING) {
        loader->sectorsRead = ADXF_GetNumReadSectors(loader->fileSlot->handle);
      } else if (status == ADXF_STAT_READEND) {
        loader->sectorsRead = ADXF_GetNumReadSectors(loader->fileSlot->handle);
        loader->state = 5;
      }
      return;
    }
    case 5: PostProcess(loader); return;
    case 6:
      if (!loader->groupStart) {
        loader->state = 13;
        return;
      }
      if (LoadTextureItems(loader, true) == Progress::kDone) FinishTextures(loader);
      return;
    case 7:
    case 9:
      g_threadDone.store(0);
      g_thread = CreateThreadSimple(loader->state == 7 ? TextureThread : MemTextureThread, loader);
      ++loader->state;
      return;
    case 8:
    case 10:
      if (!g_threadDone.load()) return;
      JoinThread();
      loader->state = 13;
      return;
    case 11:
      if (!loader->memStart) {
        loader->state = 13;
        return;
      }
      if (LoadMemItems(loader, true) == Progress::kDone) FinishMemTextures(loader);
      return;
    case 12:
      if (!soundBankIsLoaded(loader->transfer)) return;
      if (loader->entry->tag == kTagSFOB && SoundDriverIsBusy() != 0) return;
      loader->transfer = SoundDriverFreeTransfer(loader->transfer);
      loader->state = 13;
      return;
    case 13:
      CloseFile(loader);
      NextEntry(loader);
      return;
    case 14:
      // As 13 without closing and advancing.
      if (loader->entry->archive == kArchiveListEnd) {
        ++loader->pair;
        ++loader->pairCounter;
        loader->state = SelectFrom(loader) ? 2 : 15;
      } else {
        loader->state = 2;
      }
      return;
    case 15:
      loaderReleaseFileSlot(task);
      loader->state = 16;
      [[fallthrough]];
    case 16: taskKill(task); return;
    default: return;
  }
}

void textureGroupRecord(TextureGroupItem* group, s32 groupKind) {
  if (!group) return;
  for (TextureGroupSlot& slot : g_tableA) {
    if (slot.used) continue;
    slot = {groupKind, group, 1};
    return;
  }
  ZT_CHECK_TEXT(false, "a free slot in resident texture group table A");
}

void textureMemGroupRecord(TextureMemGroupItem* group, s32 groupKind) {
  if (!group) return;
  for (TextureGroupSlot& slot : g_tableB) {
    if (slot.used) continue;
    slot = {groupKind, group, 1};
    return;
  }
  ZT_CHECK_TEXT(false, "a free slot in resident texture group table B");
}

void textureGroupRelease(s32 groupKind) {
  for (TextureGroupSlot& slot : g_tableA) {
    if (!slot.used) continue;
    if (!(groupKind == 4 || slot.groupKind == groupKind || (groupKind == 12 && slot.groupKind > 6))) continue;
    auto* item = static_cast<TextureGroupItem*>(slot.group);
    const bool inImage = imageHolds(item, 8);
    for (; ItemReadable(item, inImage) && item->list; ++item) {
      const TextureList* list = item->list;
      if (!inImage || ZT_CHECK_TEXT(imageRecord(list, sizeof *list) &&
                                        imageRecord(list->entries, u64(list->count) * sizeof(TextureNameEntry)),
                                    "texture list and its entries inside the image"))
        kpReleaseTexture(item->list);
    }
    slot.used = 0;
  }
}

void textureMemGroupRelease(s32 groupKind) {
  for (TextureGroupSlot& slot : g_tableB) {
    if (!slot.used || !(groupKind == 9 || slot.groupKind == groupKind)) continue;
    auto* first = static_cast<TextureMemGroupItem*>(slot.group);
    const bool inImage = imageHolds(first, 8);
    for (auto* item = first; ItemReadable(item, inImage) && item->entries; ++item) {
      const bool subsInImage = imageHolds(item->entries, 8);
      for (TextureMemSubItem* sub = item->entries; ItemReadable(sub, subsInImage) && sub->list; ++sub) {
        if (!SubListReadable(sub, subsInImage)) continue;
        kpSetTextureList(sub->list);
        kpReleaseTextureNum(static_cast<u32>(sub->entry));
      }
    }
    slot.used = 0;
  }
}

TextureGroupSlot* textureGroupTableA() { return g_tableA; }
TextureGroupSlot* textureGroupTableB() { return g_tableB; }
LoadFileSlot* loaderFileSlot() { return &g_fileSlot; }
