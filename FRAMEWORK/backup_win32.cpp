/*
 * Moves a slot's saved files between the store's cloud storage and an in-memory image. Loading
 * filters the cloud's file list by the slot's prefix and copies each acceptable file into a heap
 * buffer owned by its image entry. Callers then work on the entries and mark them modified or
 * deleted, and saving turns those marks into cloud writes and deletes and closes the gaps. The
 * slot table is built separately, from the existence, size and time stamp of one system file per
 * slot, without reading any contents.
 */
#include "FRAMEWORK/backup_win32.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"
#include "HOST/store/store_client.h"

namespace {

// The closing slash keeps slots apart in prefix matching: "SAVE/1/" does not match a file under
// "SAVE/10/".
std::string SlotPrefix(int slot) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "SAVE/%d/", slot);
  return prefix;
}

// A saved file's name as the image keeps it: upper case, 1-17 printable characters, no folder.
bool ImageName(const std::string& raw, char* out) {
  // The length limit leaves room for the terminator in the entry's name array.
  if (raw.empty() || raw.size() >= static_cast<size_t>(kSlotFileNameSize)) return false;
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c <= 0x20 || c >= 0x7F || c == '/' || c == '\\') return false;
    out[i] = static_cast<char>(std::toupper(c));
  }
  out[raw.size()] = '\0';
  return true;
}

// The game's files are whole blocks; the settings slot holds the settings record as it stands.
bool SizeFits(int slot, s64 size) {
  // The size limit applies to the settings slot too, which may also be empty; in a game slot 1024
  // bytes pass, while 0 or 1000 fail.
  if (size < 0 || size > kMaxSlotFileSize) return false;
  if (slot == kSettingsSlot) return true;
  return size > 0 && size % kBackupBlockSize == 0;
}

}  // namespace

void Backup_FormatSlotDate(char* out, size_t size, s64 timestamp, int language) {
  if (!out || size == 0) return;
  const time_t t = static_cast<time_t>(timestamp);
  struct tm local;
  if (!localtime_r(&t, &local)) {
    out[0] = '\0';
    return;
  }
  if (language == 2) {
    std::snprintf(out, size, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
  } else {
    std::snprintf(out, size, "%02d/%02d/%04d %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);
  }
}

void Backup_ReadSlotTable(BackupSlotInfo* table, int language) {
  if (!table) return;
  if (language < 0) language = GetApplication()->Language();
  host::StoreClient& store = host::Store();
  for (int slot = 0; slot < BACKUP_SAVE_SLOTS; ++slot) {
    BackupSlotInfo& info = table[slot];
    info.used = 0;
    info.corrupt = 0;
    info.desc[0] = '\0';
    const std::string name = SlotPrefix(slot) + "ZUBTOK___SYS";
    if (!store.FileExists(name)) continue;
    // A system file that is not whole blocks, or too large to be one of ours, is damaged: such a slot holds
    // no game that could be loaded, so it is not used (the menus show it as damaged, continue does not offer
    // it and a new game may take it).
    info.corrupt = SizeFits(slot, store.GetFileSize(name)) ? 0 : 1;
    info.used = info.corrupt ? 0 : 1;
    Backup_FormatSlotDate(info.desc, sizeof info.desc, store.GetFileTimestamp(name), language);
  }
}

SlotImageEntry* Backup_FindEntry(SlotImage* image, const char* name) {
  if (!image || !name) return nullptr;
  // The second bound keeps the search inside the array even if count is too large. The pointer
  // returned goes stale when a save moves entries down.
  for (int i = 0; i < image->count && i < kSlotImageFiles; ++i) {
    if (::strcasecmp(image->entries[i].name, name) == 0) return &image->entries[i];
  }
  return nullptr;
}

SlotImage* Backup_LoadSlot(int slot) {
  if (!ZT_CHECK_TEXT(slot >= 0 && slot < BACKUP_MAXSLOTS, "slotNum < BACKUP_MAXSLOTS")) return nullptr;
  // The parentheses zero the image, so unused entries have null data and can be freed like the
  // rest.
  SlotImage* image = new SlotImage();
  host::StoreClient& store = host::Store();
  const std::string prefix = SlotPrefix(slot);
  const s32 files = store.GetFileCount();
  for (s32 i = 0; i < files && image->count < kSlotImageFiles; ++i) {
    std::string name;
    s32 size = 0;
    if (!store.GetFileNameAndSize(i, &name, &size)) continue;
    if (name.size() <= prefix.size() || ::strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    SlotImageEntry& entry = image->entries[image->count];
    if (!ZT_CHECK_TEXT(ImageName(name.substr(prefix.size()), entry.name), "saved file name fits the slot image"))
      continue;
    // The candidate's name already sits in the entry at index count, but the search stops before
    // that index, so it cannot find itself.
    if (!ZT_CHECK_TEXT(Backup_FindEntry(image, entry.name) == nullptr, "one saved file of each name")) continue;
    if (!ZT_CHECK_TEXT(SizeFits(slot, size), "saved file is whole blocks")) continue;
    // An empty settings file still gets a one-byte buffer, and the read is skipped for it.
    u8* data = new u8[size > 0 ? size : 1];
    if (!ZT_CHECK_TEXT(size == 0 || store.FileRead(name, data, size) == size, "saved file read whole")) {
      delete[] data;
      continue;
    }
    entry.size = static_cast<u32>(size);
    entry.data = data;
    entry.modified = 0;
    entry.deleted = 0;
    // Counting the entry last means a rejected file leaves its place to be reused by the next one.
    ++image->count;
  }
  return image;
}

bool Backup_SaveSlot(int slot, SlotImage* image) {
  if (!image) return false;
  if (!ZT_CHECK_TEXT(slot >= 0 && slot < BACKUP_MAXSLOTS, "slotNum < BACKUP_MAXSLOTS")) return false;
  if (!ZT_CHECK(image->count <= kSlotImageFiles)) image->count = kSlotImageFiles;
  host::StoreClient& store = host::Store();
  const std::string prefix = SlotPrefix(slot);
  bool ok = true;
  int kept = 0;
  for (int i = 0; i < image->count; ++i) {
    SlotImageEntry& entry = image->entries[i];
    const std::string name = prefix + entry.name;
    // Deletion is tested first, so an entry with both marks is never written.
    if (entry.deleted) {
      // A file that never reached the cloud is gone already.
      if (store.FileExists(name) && !store.FileDelete(name)) {
        ok = false;
      } else {
        delete[] entry.data;
        entry = SlotImageEntry{};
        continue;
      }
    } else if (entry.modified) {
      if (store.FileWrite(name, entry.data, static_cast<s32>(entry.size))) {
        entry.modified = 0;
      } else {
        ok = false;
      }
    }
    // With A, B and C where B was deleted, C moves from index 2 to 1. The old place is cleared so
    // that only one entry owns the buffer; otherwise clearing the image would free it twice.
    if (kept != i) {
      image->entries[kept] = entry;
      entry = SlotImageEntry{};
    }
    ++kept;
  }
  image->count = static_cast<u8>(kept);
  return ok;
}

void Backup_ClearImage(SlotImage* image) {
  if (!image) return;
  // Goes through the whole array, not just the first count entries; deleting a null pointer does
  // nothing.
  for (SlotImageEntry& entry : image->entries) {
    delete[] entry.data;
    entry = SlotImageEntry{};
  }
  image->count = 0;
}

void Backup_FreeSlot(SlotImage* image) {
  Backup_ClearImage(image);
  delete image;
}
