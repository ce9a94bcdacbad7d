// Save slots in the store's cloud storage: ten game slots and the settings slot 10, each a group of cloud
// files "SAVE/<slot>/<name>", loaded whole into a slot image and written back from it.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

constexpr int BACKUP_SAVE_SLOTS = 10;  // slots with a table entry
constexpr int BACKUP_MAXSLOTS = 11;    // slots 0-10 in cloud storage
constexpr int kSettingsSlot = 10;
constexpr int kSlotImageFiles = 16;
constexpr int kSlotFileNameSize = 18;  // 17 characters and the terminator
constexpr u32 kBackupBlockSize = 512;
// Larger saved files are not ours: refused when read back or saved.
constexpr u32 kMaxSlotFileSize = 1024 * 1024;

struct SlotImageEntry {
  u8 modified;  // write at the next commit
  u8 deleted;   // delete at the next commit
  char name[kSlotFileNameSize];
  u32 size;
  u8* data;  // owned (new[])
};

// The saved files of one slot in memory.
struct SlotImage {
  u8 count;
  SlotImageEntry entries[kSlotImageFiles];
};

struct BackupSlotInfo {
  u8 used;
  u8 corrupt;  // the system file is there but is not whole blocks
  char desc[32];
};

// Fills the ten table entries from the system files' cloud time stamps; language -1 is the application's.
void Backup_ReadSlotTable(BackupSlotInfo* table, int language = -1);
// The slot date of a time stamp in local time: year first for Japanese (2), day first otherwise.
void Backup_FormatSlotDate(char* out, size_t size, s64 timestamp, int language);
// A new image of the slot's files (null for a slot outside 0-10). Files that are not whole, too large, badly
// named or unreadable are left out and reported.
SlotImage* Backup_LoadSlot(int slot);
// Deletes the deleted entries' files, writes the modified ones and drops the deleted entries. False when any
// cloud write or delete failed; those entries keep their marks for the next try.
bool Backup_SaveSlot(int slot, SlotImage* image);
void Backup_FreeSlot(SlotImage* image);
// Frees the entries' data and empties an image that lives elsewhere.
void Backup_ClearImage(SlotImage* image);
// The entry of that name (case-insensitive), or null.
SlotImageEntry* Backup_FindEntry(SlotImage* image, const char* name);
