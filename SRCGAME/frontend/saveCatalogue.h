// The save-device catalogue, task 542: for each of 8 save devices an inventory, sorted by kind, of the
// files in the device's current save slot, so that the mission maps and the graffiti cell picker can count
// stored graffiti, look up a file's size and have a stored file read into a buffer.
#pragma once

#include "BRANKEL/dv_bup.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdSaveCatalogue = 542;
constexpr s32 kCatalogueDeviceCount = 8;
constexpr s32 kCatalogueListSize = 32;
constexpr s32 kCatalogueNameLength = 12;

// File classes.
enum : s32 {
  kFileClassSmall = 1,
  kFileClassLarge = 2,
  kFileClassExtraLarge = 3,
  kFileClassSmallFixed = 4,
  kFileClassLargeFixed = 5,
  kFileClassExtraLargeFixed = 6,
  kFileClassGraffitiTotal = 7,  // a count kind only
  kFileClassSystem = 8,
  kFileClassVm = 9,
  kFileClassBrowserKey = 13,
  kFileClassNet = 14,  // a count kind only
};

constexpr u8 kCatalogueUnknown = 0xFF;

extern const s32 saveCatalogueDevices[kCatalogueDeviceCount];

struct SaveCatalogueEntry {
  u32 fileClass;
  char name[16];  // 12 characters and a zero
  BuFileBlocksInfo info;
};
static_assert(sizeof(SaveCatalogueEntry) == 28);

struct SaveCatalogueList {
  s32 count;  // -1 while the device is unknown
  SaveCatalogueEntry entries[kCatalogueListSize];
};

struct SaveCatalogueDevice {
  s32 ready;
  s32 previousReady;
  SaveCatalogueList small, large, extraLarge, browserKeys;
  u8 present[3];  // small, large, extra-large graffiti file; 0xFF while unknown
  SaveCatalogueEntry fixed[3];
  u8 unused[3];
  u8 found[3];  // system, "ZUBTOK____VM", "ZUBTOK___NET"
};

struct SaveCatalogueRequest {
  s32 device;  // -1 none
  s32 done;    // 0 while a request runs, 1 once it has finished
  s32 fileClass;
  s32 index;
  s32 readSize;  // bytes, the file image's 640-byte header and icon included
  s32 byte68;    // from the file image's header area
  s32 byte64;
  void* destination;
};

struct SaveCatalogueRecord {
  TaskRecord task;
  s32 state;  // 0 start, 1 idle, 3 rescan, 4 read, 2 read completion
  s32 frame;
  SaveCatalogueDevice devices[kCatalogueDeviceCount];
  SaveCatalogueRequest request;
};

// The running catalogue, null when there is none.
SaveCatalogueRecord* saveCatalogue();

TaskRecord* saveCatalogueStart(TaskRecord* parent);
s32 saveCatalogueCount(s32 device, s32 kind);
SaveCatalogueEntry* saveCatalogueFind(s32 device, s32 fileClass, s32 n);
s32 saveCatalogueFileBlocks(s32 device, s32 fileClass, s32 n);
s32 saveCatalogueRescan(s32 device);
// The destination takes read size - 640 bytes; a refused read leaves it as it was with read size 0.
s32 saveCatalogueRead(s32 device, s32 fileClass, s32 n, void* destination);
