/*
 * Serves the console's block-based backup calls from one slot image held in memory. buSlotSelect
 * loads a slot and makes it current; saving, loading, listing and clearing then work on that image
 * alone, and buSlotImageCommit hands it to Backup_SaveSlot. The slot table behind the buExGetSlot
 * queries is separate and is filled by buReadSlotTable. All of this state sits in g_backup, which
 * is used without a lock.
 */
#include "BRANKEL/dv_bup.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"

namespace {

constexpr u32 kHeaderBytes = 128;

struct BackupState {
  BuStatusCallback status = nullptr;
  BuCompleteCallback complete = nullptr;
  s32 slot = -1;
  SlotImage* image = nullptr;
  // Index of the entry where the next name search resumes. There is one cursor for the whole
  // module, so starting a second listing restarts the first.
  int nextName = 0;
  BackupSlotInfo table[BACKUP_SAVE_SLOTS] = {};
};

BackupState g_backup;

// Only the low 24 bits of the count are used, and they are widened before multiplying: 0xFFFFFF
// blocks of 512 bytes come to almost 8 GiB, which would wrap in 32 bits.
u64 BlockBytes(u32 blocks) { return static_cast<u64>(blocks & 0xFFFFFF) * kBackupBlockSize; }

// Checks name, size and data before touching the image, so a refused save leaves the earlier file
// as it was. The name is stored in upper case.
s32 StoreFile(const char* name, const void* data, u32 blocks) {
  SlotImage* image = g_backup.image;
  if (!image) return kBuErrSave;
  char upper[kSlotFileNameSize];
  // A result equal to the buffer size means no terminator was found in range; the check below
  // needs a strictly smaller length to leave room for the NUL.
  const size_t length = name ? ::strnlen(name, sizeof upper) : 0;
  if (!ZT_CHECK_TEXT(length > 0 && length < sizeof upper, "saved file name fits the slot image")) return kBuErrSave;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!ZT_CHECK_TEXT(c > 0x20 && c < 0x7F && c != '/' && c != '\\', "saved file name is plain text"))
      return kBuErrSave;
    upper[i] = static_cast<char>(std::toupper(c));
  }
  upper[length] = '\0';
  const u64 size = BlockBytes(blocks);
  if (!ZT_CHECK_TEXT(size <= kMaxSlotFileSize, "saved file size within the slot limit")) return kBuErrSave;
  if (!ZT_CHECK(size == 0 || data)) return kBuErrSave;
  SlotImageEntry* entry = Backup_FindEntry(image, upper);
  if (!entry) {
    // Entries marked deleted still take up places, because buSlotImageClear does not lower the
    // count.
    if (image->count >= kSlotImageFiles) return kBuErrSave;
    entry = &image->entries[image->count++];
    *entry = SlotImageEntry{};
  }
  // The copy is made before the old buffer is freed, so data may point into the entry being
  // replaced. An empty file still gets one byte, which keeps its data pointer non-null.
  u8* copy = new u8[size > 0 ? size : 1];
  if (size > 0) std::memcpy(copy, data, size);
  delete[] entry->data;
  std::memcpy(entry->name, upper, length + 1);
  entry->data = copy;
  entry->size = static_cast<u32>(size);
  entry->modified = 1;
  // Saving under a name that was marked deleted brings the entry back to life.
  entry->deleted = 0;
  return kBuOk;
}

// A file marked deleted counts as absent here, although its entry and bytes are still in the
// image.
SlotImageEntry* LiveEntry(const char* name) {
  SlotImageEntry* entry = Backup_FindEntry(g_backup.image, name);
  return entry && !entry->deleted ? entry : nullptr;
}

s32 NextName(char* buffer) {
  SlotImage* image = g_backup.image;
  if (!image) return kBuErrNoFile;
  while (g_backup.nextName < image->count) {
    // The cursor moves before the deleted test, so skipped entries are not visited again: with A,
    // deleted B and C, successive calls give A, C and then kBuErrNoFile.
    const SlotImageEntry& entry = image->entries[g_backup.nextName++];
    if (entry.deleted) continue;
    if (buffer) std::memcpy(buffer, entry.name, std::strlen(entry.name) + 1);
    return kBuOk;
  }
  return kBuErrNoFile;
}

}  // namespace

// Frees the selected image, so changes that were not committed are dropped. The callbacks are
// cleared before start runs because start may register new ones; a status callback set there is
// then told about drives 0 and 1.
s32 buSystemInit(u32, u32, void*, void (*start)()) {
  GetApplication()->CreateSaveDirectory();
  g_backup.status = nullptr;
  g_backup.complete = nullptr;
  if (g_backup.image) Backup_FreeSlot(g_backup.image);
  g_backup.image = nullptr;
  g_backup.slot = -1;
  g_backup.nextName = 0;
  if (start) start();
  if (g_backup.status) {
    g_backup.status(0, 1, 0, 0);
    g_backup.status(1, 1, 0, 0);
  }
  return kBuOk;
}

void buSetStatusCallback(BuStatusCallback callback) { g_backup.status = callback; }
void buSetCompleteCallback(BuCompleteCallback callback) { g_backup.complete = callback; }

// The module keeps ownership of the returned image: the next select or buSystemInit frees it. The
// slot number is recorded whatever the load returns.
SlotImage* buSlotSelect(s32 slot) {
  if (g_backup.image) Backup_FreeSlot(g_backup.image);
  g_backup.slot = slot;
  g_backup.nextName = 0;
  g_backup.image = Backup_LoadSlot(slot);
  return g_backup.image;
}

SlotImage* buSelectedImage() { return g_backup.image; }
s32 buSelectedSlot() { return g_backup.slot; }

void buReadSlotTable() { Backup_ReadSlotTable(g_backup.table); }

s32 buAnySlotUsed() {
  return std::any_of(std::begin(g_backup.table), std::end(g_backup.table),
                     [](const BackupSlotInfo& s) { return s.used; })
             ? 1
             : 0;
}

u8 buExGetSlotUsed(s32 slot) {
  if (!ZT_CHECK_TEXT(slot >= 0 && slot < BACKUP_MAXSLOTS, "slot < BACKUP_MAXSLOTS")) return 0;
  // Numbers from BACKUP_SAVE_SLOTS up to BACKUP_MAXSLOTS are legal to ask about but have no table
  // row, so they read as unused.
  return slot < BACKUP_SAVE_SLOTS ? g_backup.table[slot].used : 0;
}

u8 buExGetSlotCorrupt(s32 slot) {
  if (!ZT_CHECK_TEXT(slot >= 0 && slot < BACKUP_SAVE_SLOTS, "slot < BACKUP_SAVE_SLOTS")) return 0;
  return g_backup.table[slot].corrupt;
}

const char* buExGetSlotDesc(s32 slot) {
  if (!ZT_CHECK_TEXT(slot >= 0 && slot < BACKUP_SAVE_SLOTS, "slot < BACKUP_SAVE_SLOTS")) return "";
  return g_backup.table[slot].desc;
}

s32 buGetSaveSlotCount() { return BACKUP_SAVE_SLOTS; }
s32 buIsSlotReady(s32) { return 1; }
s32 buIsBusy() { return 0; }
s32 buGetDriveStatus(s32) { return 0; }
s32 buIsDriveReady(s32 drive) { return drive == 0 ? 1 : 0; }
s32 buGetDriveInfo(s32 drive, void*) { return drive == 0 ? kBuOk : kBuErrDrive; }
s32 buGetFreeBlocks(s32, s32) { return 512; }

s32 buSlotImageSave(s32, const char* name, const void* data, u32 blocks) { return StoreFile(name, data, blocks); }
s32 buSlotImageWrite(s32, const char* name, const void* data, u32 blocks) { return StoreFile(name, data, blocks); }

s32 buSlotImageLoad(s32, const char* name, void* buffer, u32 blocks) {
  const SlotImageEntry* entry = LiveEntry(name);
  if (!entry) return kBuErrLoad;
  // The smaller of the request and the stored size is copied: asking for 4 blocks of a 2-block
  // file copies 1024 bytes, leaves the rest of the buffer untouched and still succeeds.
  const u64 n = std::min<u64>(BlockBytes(blocks), entry->size);
  if (n > 0 && ZT_CHECK(buffer)) std::memcpy(buffer, entry->data, n);
  return kBuOk;
}

s32 buGetFileBlocks(s32, const char* name, BuFileBlocksInfo* info) {
  const SlotImageEntry* entry = LiveEntry(name);
  if (!entry) return kBuErrNoFile;
  // StoreFile writes whole blocks, so the division loses nothing for files saved through it.
  if (info) info->blocks = entry->size / kBackupBlockSize;
  return kBuOk;
}

s32 buSlotImageClear() {
  SlotImage* image = g_backup.image;
  if (!image) return 0;
  // Only marks are set; names and data stay in place. The returned count includes entries that
  // were already marked.
  for (int i = 0; i < image->count; ++i) image->entries[i].deleted = 1;
  return image->count;
}

s32 buSlotImageFirstName(s32, char* buffer) {
  g_backup.nextName = 0;
  return NextName(buffer);
}

s32 buSlotImageNextName(s32, char* buffer) { return NextName(buffer); }

s32 buSlotImageCommit() {
  if (!ZT_CHECK_TEXT(g_backup.image != nullptr, "a selected slot image")) return kBuErrCommit;
  return Backup_SaveSlot(g_backup.slot, g_backup.image) ? kBuOk : kBuErrCommit;
}

// Adds the 128-byte header and rounds up to whole blocks: 2 data blocks and 100 extra bytes make
// 1252 bytes, which need 3 blocks.
s32 buCalcFileBlocks(u32 dataBlocks, s32, u32 extraBytes) {
  const u64 bytes = BlockBytes(dataBlocks) + extraBytes + kHeaderBytes;
  return static_cast<s32>((bytes + kBackupBlockSize - 1) / kBackupBlockSize);
}

s32 buMakeFileImage(void* image, const BuFileDescriptor* info) {
  if (!ZT_CHECK(image && info)) return 0;
  // The data goes behind the header and one block per icon; those two areas are left unwritten.
  // With 1 icon and 1000 data bytes the offset is 640 and the result is 4 blocks, which the
  // caller's buffer must be able to hold.
  const u64 offset = kHeaderBytes + static_cast<u64>(info->iconCount) * kBackupBlockSize;
  if (info->dataSize > 0 && ZT_CHECK(info->data)) {
    std::memcpy(static_cast<u8*>(image) + offset, info->data, info->dataSize);
  }
  return static_cast<s32>((offset + info->dataSize + kBackupBlockSize - 1) / kBackupBlockSize);
}

s32 buDeleteFile(s32, const char*) {
  ZT_CHECK_TEXT(false, "false");
  return 0;
}
