/*
 * Fills the area data slots with textures, one load at a time, around a single static set that
 * holds the slot states, the loader script and the current loader id. areaSlotsInit must come
 * first, since requests and releases return at once without it. A request creates an area loader
 * task, whose exec takes a buffer, checks the slot's file list, points the list at the buffer and
 * starts the general loader as its child. When that loader is gone the buffer is given back and
 * the slot becomes ready.
 */
#include "SRCGAME/stages/areaStream.h"

#include <cstdio>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area0.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/waitObject.h"

namespace {

constexpr s32 kLoaderFlags = 0x38;
constexpr s32 kFirstStreamKind = 20;
constexpr u32 kSectorBytes = 2048;
// A memory-texture group longer than this is taken as damaged data.
constexpr s32 kMaxGroupItems = 4096;

// script is two pairs of words, a load kind with its slot and then the end kind. Its address is
// handed to the loader task, so the set has to outlive every load.
struct SlotSet {
  s32 initialised = 0;
  s32 useHeap = 0;
  s32 module = 0;
  s32 group[kAreaSlotCount] = {};
  s32 state[kAreaSlotCount] = {};
  s32 script[4] = {};
  s32 loaderId = kTaskIdAreaLoaderA;
  AreaStreamAllocator allocator = nullptr;
};

SlotSet& S() {
  static SlotSet set;
  return set;
}

bool SlotOk(s32 slot) { return ZT_CHECK_TEXT(slot >= 0 && slot < kAreaSlotCount, "area data slot inside 0..5"); }

LoadFileEntry* SlotList(s32 slot) { return loadFileList(S().script[0], slot); }

// Finds only the loader under the latest id; one still being deleted under the other id is not
// seen here.
AreaLoaderRecord* RunningLoader() { return reinterpret_cast<AreaLoaderRecord*>(taskGet(S().loaderId)); }

u32 BufferSize() { return S().useHeap ? kAreaHeapBufferSize : kAreaFixedBufferSize; }

void Refuse(const AreaLoaderRecord* loader, const char* why) {
  char text[160];
  std::snprintf(text, sizeof text, "area data slot %d: %s; the slot stays empty", loader->slot, why);
  ZT_CHECK_TEXT(false, text);
}

// Every file must fit the buffer as the loader reads it: in whole sectors.
bool FilesFit(AreaLoaderRecord* loader, LoadFileEntry* list) {
  for (LoadFileEntry* e = list; e->archive != kArchiveListEnd; ++e) {
    char name[256];
    u32 offset = 0, size = 0;
    if (ADXF_GetFnameRange(e->archive, e->file, name, &offset, &size) < 0) continue;
    // A file of 262145 bytes needs 129 sectors, or 264192 bytes, and is refused for the heap
    // buffer of 262144. The sum is made in 64 bits so that rounding up a huge size cannot wrap to
    // a small one.
    const u64 read = (u64(size) + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
    if (read > BufferSize()) {
      Refuse(loader, "a file is larger than the area data buffer");
      return false;
    }
  }
  return true;
}

bool AddressInBuffer(u32 address, const u8* buffer) {
  const uintptr_t a = address;
  if (host::InImage(reinterpret_cast<const void*>(a), 1)) return true;
  const uintptr_t b = reinterpret_cast<uintptr_t>(buffer);
  // The order of the tests matters: a >= b comes before the unsigned subtraction, which would wrap
  // for an address below the buffer.
  return S().useHeap && a >= b && a - b < kAreaHeapBufferSize;
}

// Points every entry of the list at the buffer and moves the texture data addresses of its memory-texture
// groups with it. Only memory-texture entries can be moved this way.
bool PointListAtBuffer(AreaLoaderRecord* loader, LoadFileEntry* list) {
  const u32 buffer = static_cast<u32>(reinterpret_cast<uintptr_t>(loader->buffer));
  u32 distance = 0;
  bool first = true;
  for (LoadFileEntry* e = list; e->archive != kArchiveListEnd; ++e) {
    if (e->type != kLoadMemTextures) {
      Refuse(loader, "an entry is not a memory-texture group");
      return false;
    }
    auto* items = static_cast<TextureMemGroupItem*>(e->textures);
    if (!items) continue;
    s32 n = 0;
    for (TextureMemGroupItem* it = items; it->entries && n < kMaxGroupItems; ++it, ++n) {
      if (first) {
        // The first texture of the list lands at the start of the buffer and all others keep their
        // offset from it. With images at 0x1000 and 0x1800 and the buffer at 0x20F00000 the
        // distance is 0x20EFF000, so the second moves to 0x20F00800. The distance comes from the
        // present addresses, so a list moved by an earlier load can be moved again.
        distance = buffer - it->image;
        first = false;
      }
      const u32 moved = it->image + distance;
      if (!AddressInBuffer(moved, loader->buffer)) {
        Refuse(loader, "a moved texture address lies outside the image and the buffer");
        return false;
      }
    }
  }
  // Writing starts only after the whole list has passed, so a refused list keeps its old
  // addresses.
  for (LoadFileEntry* e = list; e->archive != kArchiveListEnd; ++e) {
    e->destination = static_cast<s32>(buffer);
    auto* items = static_cast<TextureMemGroupItem*>(e->textures);
    s32 n = 0;
    for (TextureMemGroupItem* it = items; it && it->entries && n < kMaxGroupItems; ++it, ++n) it->image += distance;
  }
  return true;
}

void SuspendGroups() {
  areaGroupsSuspend();
  collectGroupsSuspend();
  tokenGroupsSuspend();
}

void ResumeGroups() {
  areaGroupsResume();
  collectGroupsResume();
  tokenGroupsResume();
}

// Clears the pointer in both modes, so the second call, from the task's destroy after a finished
// load, finds nothing left to free. The fixed buffer was not allocated and is only forgotten.
void FreeBuffer(AreaLoaderRecord* loader) {
  if (S().useHeap && loader->buffer) {
    if (adxfExtraDestinationHolds(loader->buffer, kAreaHeapBufferSize)) adxfExtraDestinationSet(nullptr, 0);
    dvMemFree(loader->buffer);
  }
  loader->buffer = nullptr;
}

// A heap buffer that the archive layer would take for a console address cannot be read to.
bool HeapBufferUsable(const u8* block) {
  const uintptr_t b = reinterpret_cast<uintptr_t>(block);
  // The whole block must lie outside the range: one at 0x8BFC0000 ends exactly at 0x8C000000 and
  // passes, while one at 0x8BFE0000 reaches into it and is rejected.
  return b + kAreaHeapBufferSize <= 0x8C000000u || b > 0x8CFFFFFFu;
}

// False has two meanings, told apart by the loader's state: 4 means the load must be given up, any
// other state means no memory now and a new try on the next exec.
bool TakeBuffer(AreaLoaderRecord* loader) {
  if (!S().useHeap) {
    loader->buffer = ImagePtr(kAreaFixedBuffer);
    return true;
  }
  if (loader->buffer) return true;
  // A block from a custom allocator is also returned through dvMemFree, so it must be one that
  // dvMemFree accepts.
  void* block = S().allocator ? S().allocator(kAreaHeapBufferSize) : dvMemAlloc(kAreaHeapBufferSize);
  if (block && !HeapBufferUsable(static_cast<u8*>(block))) {
    dvMemFree(block);
    loader->state = 4;
    Refuse(loader, "the heap buffer lies where console addresses are");
    return false;
  }
  if (!block) {
    // The groups are suspended only on this loader's first failed attempt; later retries leave
    // them alone, and the loader's destroy resumes them.
    if (!loader->allocFailed) {
      loader->allocFailed = 1;
      SuspendGroups();
    }
    return false;
  }
  loader->buffer = static_cast<u8*>(block);
  // The loader and the archive layer read into the block only while it is registered.
  adxfExtraDestinationSet(block, kAreaHeapBufferSize);
  return true;
}

s32 CurrentAreaReady() {
  const s32 area = stageGetArea();
  switch (sceneRecordStage()) {
    case 0: return areaSlotReady0(area);
    case 1: return areaSlotReady1(area);
    case 2: return areaSlotReady2(area);
    // Other stages count as ready, so no wait object is made for them.
    default: return 2;
  }
}

// Puts the slot back to empty, so that a later request can try it again.
void GiveUp(AreaLoaderRecord* loader) {
  S().state[loader->slot] = 0;
  loader->state = 4;
  taskKill(&loader->task);
}

}  // namespace

s32 areaLoaderTaskId() { return S().loaderId; }

// The mode is read again when a buffer is taken, checked and freed, so it must not change while a
// loader holds one.
void areaStreamUseHeap(s32 flag) { S().useHeap = flag; }

void areaStreamSetAllocator(AreaStreamAllocator allocator) { S().allocator = allocator; }

s32 areaSlotsInitialised() { return S().initialised; }

void areaSlotsInit(s32 module) {
  SlotSet& s = S();
  if (s.initialised || module < 0 || module > 2) return;
  s.module = module;
  s.script[0] = kFirstStreamKind + module;
  s.script[1] = 0;
  s.script[2] = kLoadKindEnd;
  s.script[3] = 0;
  s.loaderId = kTaskIdAreaLoaderA;
  for (s32 n = 0; n < kAreaSlotCount; ++n) {
    s.state[n] = 0;
    // Slots 0 to 5 own texture groups 2 to 7, and releasing a slot releases its group.
    s.group[n] = n + 2;
    textureMemGroupRelease(s.group[n]);
  }
  s.initialised = 1;
}

void areaSlotRequest(TaskRecord* parent, s32 slot) {
  SlotSet& s = S();
  if (!s.initialised || !SlotOk(slot)) return;
  // The release also sets that slot's state to 0, which is why asking again for a slot in mid-load
  // passes the next test and starts over.
  if (AreaLoaderRecord* running = RunningLoader(); running && running->state != 4) areaSlotRelease(running->slot);
  if (s.state[slot] != 0) return;
  LoadFileEntry* list = SlotList(slot);
  if (!list || list->archive == kArchiveListEnd) {
    // A slot without files has nothing to wait for and is ready at once.
    s.state[slot] = 2;
    return;
  }
  s.script[1] = slot;
  // The two ids alternate because an abandoned loader may still hold its own until it is deleted.
  s.loaderId = s.loaderId == kTaskIdAreaLoaderA ? kTaskIdAreaLoaderB : kTaskIdAreaLoaderA;
  taskCreateArg(parent, areaSlotLoaderExec, nullptr, areaSlotLoaderInit, areaSlotLoaderDestroy, 128, s.loaderId, slot,
                kLoaderFlags);
}

void areaSlotRelease(s32 slot) {
  SlotSet& s = S();
  if (!s.initialised || !SlotOk(slot)) return;
  if (AreaLoaderRecord* running = RunningLoader(); running && running->slot == slot && running->state != 4) {
    // State 4 goes in before the kill, so that exec does nothing more and later requests do not
    // take this loader for a running one.
    running->state = 4;
    taskKill(&running->task);
  }
  textureMemGroupRelease(s.group[slot]);
  s.state[slot] = 0;
}

void areaSlotReleaseAll() {
  if (!S().initialised) return;
  for (s32 n = 0; n < kAreaSlotCount; ++n) areaSlotRelease(n);
  // Cleared last, since areaSlotRelease does nothing on an uninitialised set.
  S().initialised = 0;
}

s32 areaSlotState(s32 slot) { return slot >= 0 && slot < kAreaSlotCount ? S().state[slot] : 0; }

void areaSlotLoaderInit(TaskRecord* task, s32 slot) {
  auto* loader = reinterpret_cast<AreaLoaderRecord*>(task);
  loader->slot = slot;
  loader->buffer = nullptr;
  loader->allocFailed = 0;
  S().state[slot] = 1;
}

void areaSlotLoaderExec(TaskRecord* task) {
  auto* loader = reinterpret_cast<AreaLoaderRecord*>(task);
  switch (loader->state) {
    case 0: loader->state = 1; [[fallthrough]];
    case 1: {
      // The loader task id is shared with other loads, so this one waits its turn.
      if (taskGet(kTaskIdLoader)) break;
      if (!TakeBuffer(loader)) {
        if (loader->state == 4) GiveUp(loader);
        break;
      }
      LoadFileEntry* list = SlotList(loader->slot);
      if (!list || !FilesFit(loader, list) || !PointListAtBuffer(loader, list)) {
        GiveUp(loader);
        return;
      }
      loader->loader =
          taskCreateArg(task, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                        kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(S().script)), kLoaderFlags);
      loader->state = 2;
      break;
    }
    case 2:
      // The loader task's disappearance is the sign that the load is over.
      if (taskGet(kTaskIdLoader)) break;
      FreeBuffer(loader);
      S().state[loader->slot] = 2;
      loader->state = 3;
      taskKill(task);
      return;
    default: return;
  }
  // Loading ahead for another area stays invisible: the wait object is made only in a session,
  // while the current area's own data is not ready and no wait object exists.
  if ((loader->state == 1 || loader->state == 2) && taskGet(kTaskIdSession) && CurrentAreaReady() != 2 &&
      !taskGet(kTaskIdWaitObject))
    waitObjectCreate(task, nullptr, 0);
}

// In heap mode the groups are resumed whether or not this loader had suspended them.
void areaSlotLoaderDestroy(TaskRecord* task) {
  auto* loader = reinterpret_cast<AreaLoaderRecord*>(task);
  if (!S().useHeap) return;
  FreeBuffer(loader);
  ResumeGroups();
}
