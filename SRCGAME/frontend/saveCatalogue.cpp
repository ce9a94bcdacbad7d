/*
 * Keeps a list of the save files on each device, sorted by class, and serves one request at a time
 * from a task. saveCatalogueRescan and saveCatalogueRead only fill in the shared request and set
 * the state; catalogueExec does the work once the drive is idle, then sets done and returns to
 * state 1. A read loads the whole file into the shared backupFileImage and copies the part after
 * the header to the caller when the drive has finished. Between requests the task polls which
 * drives are ready. Counts and lookups answer from the last scan.
 */
#include "SRCGAME/frontend/saveCatalogue.h"

#include <cstring>

#include "HOST/base/report.h"
#include "SRCGAME/frontend/backup.h"
#include "SRCGAME/frontend/saveData.h"

// Must stay an identity map: scans and checks go through it, but reads and DeviceIdle pass the
// request's device number straight to the backup calls.
const s32 saveCatalogueDevices[kCatalogueDeviceCount] = {0, 1, 2, 3, 4, 5, 6, 7};

namespace {

constexpr s32 kRunAnyTime = kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera;
constexpr s32 kPrefixLength = 10;
constexpr s32 kMinFileBlocks = 2;  // the header and icon need more than one block
constexpr s32 kFoundSystem = 0, kFoundVm = 1, kFoundNet = 2;
// In the order of the fixed file classes, since both the class and the entry are found by offset
// from kFileClassSmallFixed.
const char* const kFixedNames[3] = {"ZUBTOK___SMA", "ZUBTOK___LAR", "ZUBTOK___XLA"};

SaveCatalogueRecord* g_catalogue = nullptr;

bool DeviceValid(s32 device) { return device >= 0 && device < kCatalogueDeviceCount; }

SaveCatalogueDevice* Device(s32 device) {
  if (!g_catalogue || !DeviceValid(device)) return nullptr;
  return &g_catalogue->devices[device];
}

SaveCatalogueList* List(SaveCatalogueDevice* d, s32 fileClass) {
  switch (fileClass) {
    case kFileClassSmall: return &d->small;
    case kFileClassLarge: return &d->large;
    case kFileClassExtraLarge: return &d->extraLarge;
    case kFileClassBrowserKey: return &d->browserKeys;
    default: return nullptr;
  }
}

// A count of -1 means not known, as opposed to 0, which means scanned and none found.
void MarkUnknown(SaveCatalogueDevice* d) {
  d->small.count = d->large.count = d->extraLarge.count = -1;
  std::memset(d->present, kCatalogueUnknown, sizeof d->present);
  std::memset(d->unused, kCatalogueUnknown, sizeof d->unused);
  d->found[kFoundSystem] = d->found[kFoundVm] = kCatalogueUnknown;
}

// Tracks readiness only. A drive that goes away has its entries marked unknown once, on the
// change; one that comes back stays unknown until a rescan is requested.
void CheckDevice(s32 index) {
  SaveCatalogueDevice* d = &g_catalogue->devices[index];
  const s32 ready = buIsDriveReady(saveCatalogueDevices[index]);
  const bool changed = ready != d->previousReady;
  d->ready = d->previousReady = ready;
  if (changed && ready == 0) MarkUnknown(d);
}

void CheckAll() {
  for (s32 i = 0; i < kCatalogueDeviceCount; ++i) CheckDevice(i);
}

void Append(s32 device, SaveCatalogueList* list, u32 fileClass, const char* name) {
  // An unknown count of -1 becomes 0 first, so it can't be used as an index. Names beyond
  // kCatalogueListSize are dropped.
  if (list->count < 0) list->count = 0;
  if (list->count >= kCatalogueListSize) return;
  SaveCatalogueEntry& e = list->entries[list->count++];
  std::memset(&e, 0, sizeof e);
  e.fileClass = fileClass;
  // Copies a fixed length, so the caller's buffer must hold that many bytes even when the name is
  // shorter.
  std::memcpy(e.name, name, kCatalogueNameLength);
  buGetFileBlocks(device, e.name, &e.info);
}

void SetFixed(s32 device, SaveCatalogueDevice* d, s32 which, const char* name) {
  SaveCatalogueEntry& e = d->fixed[which];
  std::memset(&e, 0, sizeof e);
  e.fileClass = static_cast<u32>(kFileClassSmallFixed + which);
  std::memcpy(e.name, name, kCatalogueNameLength);
  buGetFileBlocks(device, e.name, &e.info);
  d->present[which] = 1;
}

// Sorts one file name into its class. Full names are tested before prefixes, because ZUBTOK___SMA
// and ZUBTOK___SYS also begin with ZUBTOK___S and would otherwise land in the small list. Names
// that match nothing are ignored.
void Classify(s32 device, SaveCatalogueDevice* d, const char* name) {
  // The slot layer allows longer names than an entry holds: those are none of ours.
  if (!ZT_CHECK_TEXT(std::strlen(name) <= kCatalogueNameLength, "save file name of at most 12 characters")) return;
  auto is = [name](const char* s) { return std::strcmp(name, s) == 0; };
  auto starts = [name](const char* s) { return std::strncmp(name, s, kPrefixLength) == 0; };
  if (is("ZUBWAVES_SYS")) return;
  if (is("ZUBTOK___SYS")) {
    d->found[kFoundSystem] = 1;
  } else if (is("ZUBTOK____VM")) {
    d->found[kFoundVm] = 1;
  } else if (is("ZUBTOK___NET")) {
    d->found[kFoundNet] = 1;
  } else if (starts("VORNAKEL.P")) {
    Append(device, &d->browserKeys, kFileClassBrowserKey, name);
  } else if (is(kFixedNames[0])) {
    SetFixed(device, d, 0, name);
  } else if (is(kFixedNames[1])) {
    SetFixed(device, d, 1, name);
  } else if (is(kFixedNames[2])) {
    SetFixed(device, d, 2, name);
  } else if (starts("ZUBTOK___S")) {
    Append(device, &d->small, kFileClassSmall, name);
  } else if (starts("ZUBTOK___L")) {
    Append(device, &d->large, kFileClassLarge, name);
  } else if (starts("ZUBTOK___X")) {
    Append(device, &d->extraLarge, kFileClassExtraLarge, name);
  }
}

void Scan(s32 index) {
  SaveCatalogueDevice* d = &g_catalogue->devices[index];
  const s32 device = saveCatalogueDevices[index];
  // Cleared before the first name is read, so a device without files ends with counts of 0, and
  // Append starts again from the first entry.
  d->small.count = d->large.count = d->extraLarge.count = d->browserKeys.count = 0;
  std::memset(d->present, 0, sizeof d->present);
  std::memset(d->fixed, 0, sizeof d->fixed);
  std::memset(d->unused, 0, sizeof d->unused);
  d->found[kFoundSystem] = d->found[kFoundVm] = 0;
  char name[kSlotFileNameSize + 1] = {};
  if (buSlotImageFirstName(device, name) != 0) return;
  Classify(device, d, name);
  while (buSlotImageNextName(device, name) == 0) Classify(device, d, name);
}

bool DeviceIdle(s32 device) { return buIsDriveReady(device) && buGetDriveStatus(device) == 0; }

// Ends a read that can't be served. It sets done just as a finished read does; a readSize of 0 is
// what tells the caller that nothing was loaded.
void FinishRefused(SaveCatalogueRecord* c) {
  SaveCatalogueRequest& r = c->request;
  r.readSize = 0;
  r.byte68 = r.byte64 = 0;
  r.device = r.fileClass = r.index = -1;
  r.destination = nullptr;
  r.done = 1;
  c->state = 1;
}

// Checks the request against the catalogue and starts the load. catalogueExec has already made
// sure that the device is valid and idle, which the use of r.device as an index relies on.
void StartRead(SaveCatalogueRecord* c) {
  SaveCatalogueRequest& r = c->request;
  const SaveCatalogueEntry* entry = saveCatalogueFind(r.device, r.fileClass, r.index);
  const bool fixed = r.fileClass >= kFileClassSmallFixed && r.fileClass <= kFileClassExtraLargeFixed;
  if (!entry || (!List(&c->devices[r.device], r.fileClass) && !fixed)) {
    FinishRefused(c);
    return;
  }
  const u32 blocks = entry->info.blocks;
  // The image buffer bounds the read; a file without its header and icon block has no data part.
  if (blocks < kMinFileBlocks || blocks > static_cast<u32>(kFileImageBlocks)) {
    FinishRefused(c);
    return;
  }
  const char* name = fixed ? kFixedNames[r.fileClass - kFileClassSmallFixed] : entry->name;
  std::memset(backupFileImage, 0, static_cast<size_t>(blocks) * kBackupBlockBytes);
  if (buSlotImageLoad(r.device, name, backupFileImage, blocks) != 0) {
    FinishRefused(c);
    return;
  }
  r.readSize = static_cast<s32>(blocks) * kBackupBlockBytes;
  // The load may still be running, so the copy is left to state 2, which waits for the drive.
  c->state = 2;
}

// Copies everything after the header, readSize - kFileImageDataOffset bytes, so the destination
// must have room for that many. A null destination is allowed and still yields readSize and the
// two header bytes. The readSize left for the caller counts the whole file, header included.
void FinishRead(SaveCatalogueRecord* c) {
  SaveCatalogueRequest& r = c->request;
  if (r.destination && r.readSize > kFileImageDataOffset && r.readSize <= kFileImageBytes)
    std::memcpy(r.destination, backupFileImage + kFileImageDataOffset,
                static_cast<size_t>(r.readSize - kFileImageDataOffset));
  r.byte68 = backupFileImage[68];
  r.byte64 = backupFileImage[64];
  r.device = r.fileClass = r.index = -1;
  r.destination = nullptr;
  r.done = 1;
  c->state = 1;
}

void catalogueInit(TaskRecord* task) {
  SaveCatalogueRecord* c = reinterpret_cast<SaveCatalogueRecord*>(task);
  for (SaveCatalogueDevice& d : c->devices) {
    d.ready = d.previousReady = 0;
    MarkUnknown(&d);
    d.browserKeys.count = -1;
    d.found[kFoundNet] = kCatalogueUnknown;
  }
  c->request = SaveCatalogueRequest{-1, 1, -1, -1, 0, 0, 0, nullptr};
  backupInit();
}

void catalogueExec(TaskRecord* task) {
  SaveCatalogueRecord* c = reinterpret_cast<SaveCatalogueRecord*>(task);
  ++c->frame;
  SaveCatalogueRequest& r = c->request;
  switch (c->state) {
    case 0:
      CheckAll();
      c->state = 1;
      break;
    case 3:
      // An invalid device still sets done, or a caller polling it would wait forever.
      if (!DeviceValid(r.device)) {
        r.done = 1;
        c->state = 1;
      } else if (DeviceIdle(r.device)) {
        Scan(r.device);
        r.done = 1;
        r.device = -1;
        c->state = 1;
      } else {
        // The request stays pending while the drive is busy or not ready, and is tried again on
        // the next run.
        CheckAll();
      }
      break;
    case 4:
      if (!DeviceValid(r.device))
        FinishRefused(c);
      else if (DeviceIdle(r.device))
        StartRead(c);
      else
        CheckAll();
      break;
    case 2:
      // Waits for the load to end; copying earlier could take a half-filled image.
      if (DeviceValid(r.device) && buGetDriveStatus(r.device) != 0) break;
      FinishRead(c);
      break;
    default: CheckAll(); break;
  }
}

void catalogueDestroy(TaskRecord* task) {
  // Waits for running backup work to finish before its work memory is freed.
  while (buIsBusy()) {
  }
  backupFreeWork();
  // Cleared only if it still points to this task, so a catalogue started later keeps its pointer.
  if (g_catalogue == reinterpret_cast<SaveCatalogueRecord*>(task)) g_catalogue = nullptr;
}

}  // namespace

SaveCatalogueRecord* saveCatalogue() { return g_catalogue; }

TaskRecord* saveCatalogueStart(TaskRecord* parent) {
  // The global is set after taskCreate returns, so catalogueInit works on its own task pointer and
  // not through Device or List.
  TaskRecord* task = taskCreate(parent, catalogueExec, nullptr, catalogueInit, catalogueDestroy,
                                sizeof(SaveCatalogueRecord), kTaskIdSaveCatalogue, kRunAnyTime);
  if (task) g_catalogue = reinterpret_cast<SaveCatalogueRecord*>(task);
  return task;
}

// Returns -1 for a device or kind that doesn't exist and for lists not yet scanned.
s32 saveCatalogueCount(s32 device, s32 kind) {
  SaveCatalogueDevice* d = Device(device);
  if (!d) return -1;
  switch (kind) {
    case kFileClassSmall:
    case kFileClassLarge:
    case kFileClassExtraLarge:
    case kFileClassBrowserKey: return List(d, kind)->count;
    case kFileClassSmallFixed:
    case kFileClassLargeFixed:
    case kFileClassExtraLargeFixed: return d->present[kind - kFileClassSmallFixed];
    // Adds three counts, so a device marked unknown gives -3; test for a negative result, not for
    // -1.
    case kFileClassGraffitiTotal: return d->small.count + d->large.count + d->extraLarge.count;
    case kFileClassNet: return d->found[kFoundNet];
    default: return -1;
  }
}

// Returns a pointer into the catalogue, whose contents the next scan overwrites. For the fixed
// classes n is ignored and the result is not null even if the file is absent; its block count
// tells.
SaveCatalogueEntry* saveCatalogueFind(s32 device, s32 fileClass, s32 n) {
  SaveCatalogueDevice* d = Device(device);
  if (!d) return nullptr;
  if (SaveCatalogueList* list = List(d, fileClass)) return n >= 0 && n < list->count ? &list->entries[n] : nullptr;
  if (fileClass >= kFileClassSmallFixed && fileClass <= kFileClassExtraLargeFixed)
    return &d->fixed[fileClass - kFileClassSmallFixed];
  return nullptr;
}

s32 saveCatalogueFileBlocks(s32 device, s32 fileClass, s32 n) {
  if (g_catalogue) g_catalogue->request.fileClass = fileClass;
  if ((fileClass >= kFileClassSmall && fileClass <= kFileClassExtraLargeFixed) || fileClass == kFileClassBrowserKey) {
    const SaveCatalogueEntry* entry = saveCatalogueFind(device, fileClass, n);
    // A missing entry and an entry of 0 blocks both give -1.
    return entry && entry->info.blocks != 0 ? static_cast<s32>(entry->info.blocks) : -1;
  }
  SaveCatalogueDevice* d = Device(device);
  if (fileClass == kFileClassSystem) {
    if (d) d->found[kFoundSystem] = 1;
    return 4;
  }
  if (fileClass == kFileClassVm) {
    if (d) d->found[kFoundVm] = 1;
    return 30;
  }
  return fileClass;
}

// Returns 0 without queuing anything if the drive isn't ready, else 1, and the scan follows in
// catalogueExec. There is a single request, so a new call replaces a pending one; wait for done
// first.
s32 saveCatalogueRescan(s32 device) {
  if (!g_catalogue || !DeviceValid(device) || !buIsDriveReady(device)) return 0;
  SaveCatalogueRequest& r = g_catalogue->request;
  r.device = device;
  r.done = 0;
  g_catalogue->state = 3;
  return 1;
}

// Returns 1 once the read is queued, not when it is finished. The destination must stay valid
// until done is 1, since it is written to on a later run of the task.
s32 saveCatalogueRead(s32 device, s32 fileClass, s32 n, void* destination) {
  if (!g_catalogue || !DeviceValid(device) || !buIsDriveReady(device)) return 0;
  SaveCatalogueRequest& r = g_catalogue->request;
  r.device = device;
  r.done = 0;
  r.fileClass = fileClass;
  r.index = n;
  r.destination = destination;
  g_catalogue->state = 4;
  return 1;
}
