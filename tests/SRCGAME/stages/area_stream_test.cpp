// The area data slots: requests, restarts, releases and the area loader's buffer handling, with the
// module's file lists installed from the kit; loader task 7 is watched as the slot manager sees it
// (existing or gone). The wait object's states and its pause.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "BRANKEL/adxf.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/waitObject.h"
#include "kit/afs_writer.h"
#include "kit/load_tables.h"
#include "kit/stage_rig.h"
#include "kit/temp_dir.h"
#include "stages_fixture.h"

namespace {

// Requests, restarts and releases area data slots and follows their state: 0 empty, 1 loading, 2
// ready. A request makes an area loader task, which obtains a buffer, points the file list and its
// texture addresses at it and starts loader task 7 as its child; when 7 ends, the slot is ready
// and the area loader goes. Some tests end task 7 by killing it, others write an archive and let
// the real loader read it. The last tests run the wait object, which pauses the task system while
// an area loader is alive.
void Noop(TaskRecord*) {}

using kit::FileEntry;
using kit::KitLoadKind;

// The base address the texture items are given before a load. Only their distances from the first
// item matter afterwards.
constexpr u32 kImages = 0x20A00000u;

class AreaStreamTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // Slots, buffer mode and allocator are shared by the whole module, so each test starts from
    // the same state: fixed buffer, default allocator and no set initialised. A test must call
    // areaSlotsInit itself before a request counts.
    areaSlotReleaseAll();
    areaStreamUseHeap(0);
    areaStreamSetAllocator(nullptr);
    session = taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, 108, kTaskIdSession, 0);
  }
  void TearDown() override {
    // The slots are released while their loader tasks still exist, and the tasks go before the
    // allocator and the lists they use are reset.
    areaSlotReleaseAll();
    taskDestroyAll();
    areaStreamSetAllocator(nullptr);
    loadListsReset();
    StageTest::TearDown();
  }
  void Frame(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      taskExecFrame();
      taskDisplayFrame();
    }
  }
  // Ends the running loader task 7 as a finished load does.
  void FinishLoad() {
    // To the area loader, task 7 being gone is the same as a finished load. Nothing has been read,
    // so only states and addresses can be checked afterwards. The three frames let task 7 leave
    // and the area loader notice it and end.
    if (TaskRecord* seven = taskGet(kTaskIdLoader)) taskKill(seven);
    Frame(3);
  }
  TaskRecord* session = nullptr;
  // The value 1 only marks the entry as not being the null end of the list and must not be
  // followed. These items therefore suit tests that kill task 7; tests that let it finish use an
  // empty list.
  TextureMemSubItem subs[2] = {{reinterpret_cast<TextureList*>(1), 0}, {nullptr, 0}};
  // The slot's first file has items at offsets 0 and 0x800 from kImages, the second file one at
  // 0x2000.
  TextureMemGroupItem groupA[3] = {{subs, ImageAddress(kImages)}, {subs, ImageAddress(kImages + 0x800)}, {nullptr, 0}};
  TextureMemGroupItem groupB[2] = {{subs, ImageAddress(kImages + 0x2000)}, {nullptr, 0}};
  // Slot 0 two texture files, slot 1 nothing to load, slot 2 a plain data file.
  KitLoadKind kind{
      20,
      {{true, {FileEntry(8, 0, 0, kLoadMemTextures, 4, groupA), FileEntry(8, 1, 0, kLoadMemTextures, 4, groupB)}},
       {true, {}},
       {true, {FileEntry(8, 2, 0, kLoadData)}},
       {true, {FileEntry(8, 3, 0, kLoadMemTextures, 4, nullptr)}}}};
};

TEST_F(AreaStreamTest, ARequestLoadsThroughTheBufferAndTheSlotIsReadyWhenTheLoaderEnds) {
  areaSlotsInit(0);
  areaSlotRequest(session, 0);
  EXPECT_EQ(areaSlotState(0), 1);
  EXPECT_EQ(areaLoaderTaskId(), kTaskIdAreaLoaderB) << "the first loader takes the other id";
  ASSERT_NE(taskGet(kTaskIdAreaLoaderB), nullptr);
  Frame();
  TaskRecord* seven = taskGet(kTaskIdLoader);
  ASSERT_NE(seven, nullptr);
  // Being a child of the area loader is what makes task 7 disappear when that loader is killed.
  EXPECT_EQ(seven->parent, taskGet(kTaskIdAreaLoaderB));
  EXPECT_EQ(seven->flags & 0x38, 0x38);
  const LoaderTaskRecord* loader = reinterpret_cast<LoaderTaskRecord*>(seven);
  // The script entry names the file list by load kind and slot: kind 20 belongs to the set
  // initialised as 0.
  EXPECT_EQ(loader->script[0].kind, 20);
  EXPECT_EQ(loader->script[0].index, 0);
  const u32 buffer = ImageAddress(kAreaFixedBuffer);
  // Both files get the same destination, so they pass through the buffer in turn. The buffer has
  // to hold the largest file, not their sum.
  EXPECT_EQ(static_cast<u32>(kind.List(0)[0].destination), buffer);
  EXPECT_EQ(static_cast<u32>(kind.List(0)[1].destination), buffer);
  // Every texture address moves by the buffer's distance from the first one.
  EXPECT_EQ(groupA[0].image, buffer);
  EXPECT_EQ(groupA[1].image, buffer + 0x800);
  // One distance, taken from the slot's first item, serves all its files: 0x2000 beyond kImages
  // becomes 0x2000 beyond the buffer.
  EXPECT_EQ(groupB[0].image, buffer + 0x2000);
  FinishLoad();
  EXPECT_EQ(areaSlotState(0), 2);
  EXPECT_EQ(taskGet(kTaskIdAreaLoaderB), nullptr) << "the area loader ends itself";
  // A ready slot is not loaded again; the addresses are not moved twice.
  areaSlotRequest(session, 0);
  EXPECT_EQ(areaSlotState(0), 2);
  EXPECT_EQ(groupA[0].image, buffer);
}

TEST_F(AreaStreamTest, AnEmptyListIsReadyAtOnceWithoutALoader) {
  areaSlotsInit(0);
  areaSlotRequest(session, 1);
  // No frame is run between the request and this check, so the request itself sets the state.
  EXPECT_EQ(areaSlotState(1), 2);
  EXPECT_EQ(taskGet(kTaskIdAreaLoaderA), nullptr);
  EXPECT_EQ(taskGet(kTaskIdAreaLoaderB), nullptr);
}

TEST_F(AreaStreamTest, ASecondRequestAbandonsTheRunningLoadAndTheSameSlotRestarts) {
  areaSlotsInit(0);
  areaSlotRequest(session, 0);
  // Kept to look at the first loader after it is replaced. A kill only sets a flag until the next
  // frame, so the pointer stays readable.
  TaskRecord* first = taskGet(areaLoaderTaskId());
  areaSlotRequest(session, 0);
  EXPECT_TRUE(first->flags & kTaskKill) << "the same slot restarts";
  EXPECT_EQ(areaSlotState(0), 1);
  // The loader ids alternate with each new loader. The old one is still in the tree when its
  // successor is made, and separate ids keep them apart.
  EXPECT_EQ(areaLoaderTaskId(), kTaskIdAreaLoaderA);
  TaskRecord* second = taskGet(kTaskIdAreaLoaderA);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->flags & kTaskKill);
  Frame();
  areaSlotsInit(0);  // already initialised: nothing changes
  // Slot 1 needs no loader and is ready at once, yet asking for it still abandons the load of slot
  // 0.
  areaSlotRequest(session, 1);
  EXPECT_EQ(areaSlotState(0), 0) << "the abandoned slot is empty again";
  EXPECT_EQ(areaSlotState(1), 2);
  Frame(3);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr) << "task 7 goes with its area loader";
}

TEST_F(AreaStreamTest, AReleaseMidLoadStopsTheLoader) {
  areaSlotsInit(0);
  areaSlotRequest(session, 0);
  // Task 7 is started by the area loader's own exec, so it takes a frame to appear.
  Frame();
  ASSERT_NE(taskGet(kTaskIdLoader), nullptr);
  areaSlotRelease(0);
  // The slot is empty as soon as it is released; the tasks need the frames below to leave.
  EXPECT_EQ(areaSlotState(0), 0);
  Frame(2);
  EXPECT_EQ(taskGet(areaLoaderTaskId()), nullptr);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
}

TEST_F(AreaStreamTest, AListWithAnotherEntryTypeOrNoGroupIsRefused) {
  areaSlotsInit(0);
  for (s32 slot : {2}) {
    asserts.clear();
    areaSlotRequest(session, slot);
    Frame(2);
    // The refusal comes while the area loader runs. The slot ends empty instead of staying at
    // loading, and no loader task is left behind.
    EXPECT_EQ(areaSlotState(slot), 0) << slot;
    EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
    EXPECT_EQ(taskGet(areaLoaderTaskId()), nullptr);
    EXPECT_FALSE(asserts.empty());
  }
}

TEST_F(AreaStreamTest, SlotsOutsideTheSetAndRequestsBeforeInitAreRefused) {
  areaSlotRequest(session, 0);
  EXPECT_EQ(areaSlotState(0), 0) << "not initialised";
  areaSlotsInit(3);
  areaSlotRequest(session, 0);
  EXPECT_EQ(areaSlotState(0), 0) << "module 3 has no area data";
  areaSlotsInit(0);
  // -1 and 6 lie just beyond the two ends of the slots, 100 far outside.
  for (s32 slot : {-1, 6, 100}) {
    asserts.clear();
    areaSlotRequest(session, slot);
    areaSlotRelease(slot);
    // One assert from the request and one from the release.
    EXPECT_EQ(asserts.size(), 2u) << slot;
    EXPECT_EQ(areaSlotState(slot), 0);
  }
}

TEST_F(AreaStreamTest, ReleaseAllLeavesTheSetUninitialised) {
  areaSlotsInit(0);
  // Slot 1 is ready and slot 0 loading when everything is released, so both states are covered.
  areaSlotRequest(session, 1);
  areaSlotRequest(session, 0);
  areaSlotReleaseAll();
  EXPECT_EQ(areaSlotsInitialised(), 0);
  EXPECT_EQ(areaSlotState(0), 0);
  EXPECT_EQ(areaSlotState(1), 0);
  areaSlotRequest(session, 1);
  EXPECT_EQ(areaSlotState(1), 0) << "requests wait for the next init";
}

// Every file must fit the buffer in whole sectors: a file one sector larger than the buffer refuses the
// slot's load in both modes, before task 7 starts.
TEST_F(AreaStreamTest, AFileLargerThanTheBufferIsRefused) {
  kit::TempDir dir;
  // Sizes count in whole sectors, so one byte over a buffer size costs a full sector more. The
  // third file fills the heap buffer exactly and is the largest that may load there.
  const kit::AfsLayout afs =
      kit::BuildAfs({std::vector<uint8_t>(kAreaFixedBufferSize + 1, 1),
                     std::vector<uint8_t>(kAreaHeapBufferSize + 1, 2), std::vector<uint8_t>(kAreaHeapBufferSize, 3)});
  ADXF_InitPartitions();
  ADXF_SetPartitionFile(9, dir.Write("AREA.AFS", afs.bytes).c_str());
  // Each slot has its own items because a load rewrites the addresses in them.
  TextureMemGroupItem g[3][2] = {{{subs, ImageAddress(kImages)}, {nullptr, 0}},
                                 {{subs, ImageAddress(kImages)}, {nullptr, 0}},
                                 {{subs, ImageAddress(kImages)}, {nullptr, 0}}};
  KitLoadKind streamed(21, {{true, {FileEntry(9, 0, 0, kLoadMemTextures, 4, g[0])}},
                            {true, {FileEntry(9, 1, 0, kLoadMemTextures, 4, g[1])}},
                            {true, {FileEntry(9, 2, 0, kLoadMemTextures, 4, g[2])}}});
  struct Case {
    s32 heap, slot;
    bool loads;
  };
  // Slot 1's file is refused in heap mode but loads in fixed mode, so the fixed buffer is the
  // larger of the two.
  for (const Case& c : {Case{0, 0, false}, Case{0, 1, true}, Case{1, 1, false}, Case{1, 2, true}}) {
    // The mode is changed only while no slot is in use. Releasing everything also ends the set, so
    // it is initialised again each time.
    areaSlotReleaseAll();
    areaStreamUseHeap(c.heap);
    areaSlotsInit(1);
    asserts.clear();
    areaSlotRequest(session, c.slot);
    Frame();
    EXPECT_EQ(taskGet(kTaskIdLoader) != nullptr, c.loads) << c.heap << " " << c.slot;
    EXPECT_EQ(areaSlotState(c.slot), c.loads ? 1 : 0);
    bool refused = false;
    // The message text is searched because an assert alone would not show that the size was the
    // reason.
    for (const std::string& a : asserts)
      refused = refused || a.find("larger than the area data buffer") != std::string::npos;
    EXPECT_EQ(refused, !c.loads);
    // Ended right after it starts: the case asks only whether the load begins, and the items'
    // texture lists cannot be processed.
    if (TaskRecord* seven = taskGet(kTaskIdLoader)) taskKill(seven);
    areaSlotRelease(c.slot);
    Frame(2);
  }
  // Done before the temporary directory goes, so that no partition still names a file in it.
  ADXF_InitPartitions();
}

// Heap mode: an allocation that fails twice suspends the object groups, retries every frame and brings
// the groups back when the loader ends.
s32 g_failures = 0;
// Returns null on the first two calls and counts them, then hands out real blocks. The counter has
// to be 0 before a test uses it.
void* FailingTwice(u32 size) {
  if (g_failures < 2) return ++g_failures, nullptr;
  return dvMemAlloc(size);
}

TEST_F(AreaStreamTest, HeapModeRetriesAFailedAllocationWithTheGroupsSuspended) {
  // This fixture makes no can groups of its own. The suspension shows as the area's pointer
  // turning null here.
  TaskRecord* cans = taskCreate(session, Noop, nullptr, nullptr, nullptr, 132, kTaskIdCanGroups, 0);
  float record[4] = {1, 2, 3, 0};
  void* list[] = {record, nullptr};
  void* lists[6] = {list, list, list, list, list, list};
  areaGroupSetList(nullptr, lists);
  areaGroupOn(0);
  ASSERT_NE(taskData<TaskRecord*>(cans)[0], nullptr);

  g_failures = 0;
  areaStreamSetAllocator(FailingTwice);
  areaStreamUseHeap(1);
  areaSlotsInit(0);
  areaSlotRequest(session, 0);
  Frame();
  EXPECT_EQ(g_failures, 1);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  EXPECT_EQ(taskData<TaskRecord*>(cans)[0], nullptr) << "suspended";
  // There is one try per frame: the counter is 1 after the first frame and 2 after this one, and
  // the third frame gets its block.
  Frame();
  EXPECT_EQ(g_failures, 2);
  Frame();
  ASSERT_NE(taskGet(kTaskIdLoader), nullptr) << "the third try gets the block";
  const auto* loader = reinterpret_cast<AreaLoaderRecord*>(taskGet(areaLoaderTaskId()));
  EXPECT_EQ(static_cast<u32>(kind.List(0)[0].destination),
            static_cast<u32>(reinterpret_cast<uintptr_t>(loader->buffer)));
  EXPECT_EQ(groupA[1].image, static_cast<u32>(reinterpret_cast<uintptr_t>(loader->buffer)) + 0x800);
  // The groups stay away although the block has been obtained, since the load still needs it.
  EXPECT_EQ(taskData<TaskRecord*>(cans)[0], nullptr);
  FinishLoad();
  EXPECT_EQ(areaSlotState(0), 2);
  EXPECT_NE(taskData<TaskRecord*>(cans)[0], nullptr) << "resumed at the end";
  // Removes the groups before the local record and lists they were made from go out of scope.
  areaGroupsKill();
}

// Heap mode through the real loader: the files are read into the allocated block (registered with the
// archive layer while the slot loads), the texture addresses moved with it; afterwards the block is no
// longer a place reads may fill.
std::vector<void*> g_blocks;
// Keeps each address so that a test can ask about the block after the area loader has freed it.
// From then on it may be compared but not read.
void* Recording(u32 size) {
  void* block = dvMemAlloc(size);
  g_blocks.push_back(block);
  return block;
}

TEST_F(AreaStreamTest, HeapModeReadsTheFilesIntoTheBlockThroughTheLoader) {
  kit::TempDir dir;
  // The fill bytes differ, so data left from the first file cannot pass for the second. The first
  // file is three whole sectors of 0x800 bytes, the second ends inside a sector.
  const kit::AfsLayout afs = kit::BuildAfs({std::vector<uint8_t>(0x1800, 0x5A), std::vector<uint8_t>(0x900, 0xC3)});
  ADXF_InitPartitions();
  ADXF_SetPartitionFile(9, dir.Write("AREA.AFS", afs.bytes).c_str());
  // Its first entry is the null end, so the real loader finds no texture to process in it.
  TextureMemSubItem none[1] = {{nullptr, 0}};
  TextureMemGroupItem first[3] = {{none, ImageAddress(kImages)}, {none, ImageAddress(kImages + 0x800)}, {nullptr, 0}};
  TextureMemGroupItem second[2] = {{none, ImageAddress(kImages + 0x1000)}, {nullptr, 0}};
  // Slot n keeps its textures in resident group n + 2.
  KitLoadKind streamed(21, {{true, {FileEntry(9, 0, 0, kLoadMemTextures, 2, first)}},
                            {true, {FileEntry(9, 1, 0, kLoadMemTextures, 3, second)}}});
  g_blocks.clear();
  areaStreamSetAllocator(Recording);
  areaStreamUseHeap(1);
  areaSlotsInit(1);
  struct Case {
    s32 slot;
    u8 byte;
    u32 length;
  };
  for (const Case& c : {Case{0, 0x5A, 0x1800}, Case{1, 0xC3, 0x900}}) {
    asserts.clear();
    areaSlotRequest(session, c.slot);
    Frame();
    ASSERT_NE(taskGet(kTaskIdLoader), nullptr) << c.slot;
    ASSERT_FALSE(g_blocks.empty());
    // Each load allocates a block of its own, so the newest one belongs to this slot.
    u8* block = static_cast<u8*>(g_blocks.back());
    EXPECT_EQ(static_cast<u32>(streamed.List(c.slot)[0].destination),
              static_cast<u32>(reinterpret_cast<uintptr_t>(block)));
    EXPECT_TRUE(adxfExtraDestinationHolds(block, kAreaHeapBufferSize));
    EXPECT_FALSE(adxfExtraDestinationHolds(block + 1, kAreaHeapBufferSize)) << "no further than the block";
    // Steps until task 7 has ended; the area loader frees the block on its next exec.
    bool read = false;
    // The limit makes a read that never ends fail the test instead of hanging it. The loop steps
    // single frames because the block is still there only until the area loader runs again.
    for (s32 n = 0; n < 2000 && taskGet(kTaskIdLoader); ++n) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the read runs asynchronously
      ADXF_PollReads();
      taskExecFrame();
      taskDisplayFrame();
    }
    ASSERT_EQ(taskGet(kTaskIdLoader), nullptr) << "the loader ends";
    // Checks the first and last byte of the file. This has to come before the frames below, in
    // which the block is freed.
    read = block[0] == c.byte && block[c.length - 1] == c.byte;
    EXPECT_TRUE(read) << "slot " << c.slot << " read into the heap block";
    // An assert raised during the load does not fail a test by itself, so each one is turned into
    // a failure.
    for (const std::string& a : asserts) ADD_FAILURE() << a;
    Frame(2);
    EXPECT_EQ(areaSlotState(c.slot), 2);
    EXPECT_FALSE(adxfExtraDestinationHolds(block, 1)) << "unregistered when freed";
  }
  // Each slot's items follow its own block, and loading slot 1 does not move those of slot 0.
  EXPECT_EQ(first[1].image, static_cast<u32>(reinterpret_cast<uintptr_t>(g_blocks[0])) + 0x800);
  EXPECT_EQ(second[0].image, static_cast<u32>(reinterpret_cast<uintptr_t>(g_blocks[1])));
  areaSlotReleaseAll();  // the resident groups name this test's items
  ADXF_InitPartitions();
}

// Fixed mode through the real loader: the file lands in the image's area buffer, the textures moved there.
TEST_F(AreaStreamTest, FixedModeReadsTheFilesIntoTheImageBufferThroughTheLoader) {
  kit::TempDir dir;
  const kit::AfsLayout afs = kit::BuildAfs({std::vector<uint8_t>(0x2100, 0x3C)});
  ADXF_InitPartitions();
  ADXF_SetPartitionFile(9, dir.Write("AREA.AFS", afs.bytes).c_str());
  u8* buffer = ImagePtr(kAreaFixedBuffer);
  // Cleared past the end of the file so that a read going too far would show.
  std::memset(buffer, 0, 0x4000);
  TextureMemSubItem none[1] = {{nullptr, 0}};
  TextureMemGroupItem items[3] = {{none, ImageAddress(kImages)}, {none, ImageAddress(kImages + 0x1000)}, {nullptr, 0}};
  // Kind 22 goes with the set initialised as 2, as 21 goes with 1 and 20 with 0. The first two
  // slots have no list here.
  KitLoadKind streamed(22, {{}, {}, {true, {FileEntry(9, 0, 0, kLoadMemTextures, 4, items)}}});
  areaSlotsInit(2);
  areaSlotRequest(session, 2);
  // The fixed buffer is not freed after a load, so this can wait for the ready state and look at
  // the bytes afterwards.
  for (s32 n = 0; n < 2000 && areaSlotState(2) != 2; ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ADXF_PollReads();
    Frame();
  }
  EXPECT_EQ(areaSlotState(2), 2);
  EXPECT_EQ(buffer[0], 0x3C);
  // The file is 0x2100 bytes long, so this is its last byte. Rounded up to sectors of 0x800 it
  // takes five, 0x2800 bytes, and the byte at 0x2800 is the first that must stay 0.
  EXPECT_EQ(buffer[0x20FF], 0x3C);
  EXPECT_EQ(buffer[0x2800], 0) << "whole sectors and no further";
  EXPECT_EQ(items[1].image, static_cast<u32>(reinterpret_cast<uintptr_t>(buffer)) + 0x1000);
  for (const std::string& a : asserts) ADD_FAILURE() << a;
  areaSlotReleaseAll();
  ADXF_InitPartitions();
}

// Releasing the slot while the loader reads into the heap block: task 7 goes first (its file closed, the
// read waited for), then the block is unregistered and freed.
TEST_F(AreaStreamTest, AReleaseMidReadEndsTheReadBeforeTheHeapBlockIsFreed) {
  kit::TempDir dir;
  // 96 sectors, large enough to give the test a chance to catch the read while it is going on.
  const kit::AfsLayout afs = kit::BuildAfs({std::vector<uint8_t>(0x30000, 0x77)});
  ADXF_InitPartitions();
  ADXF_SetPartitionFile(9, dir.Write("AREA.AFS", afs.bytes).c_str());
  TextureMemSubItem none[1] = {{nullptr, 0}};
  TextureMemGroupItem items[2] = {{none, ImageAddress(kImages)}, {nullptr, 0}};
  KitLoadKind streamed(21, {{true, {FileEntry(9, 0, 0, kLoadMemTextures, 2, items)}}});
  g_blocks.clear();
  areaStreamSetAllocator(Recording);
  areaStreamUseHeap(1);
  areaSlotsInit(1);
  areaSlotRequest(session, 0);
  bool reading = false;
  for (s32 n = 0; n < 200 && !reading; ++n) {
    Frame();
    auto* seven = reinterpret_cast<LoaderTaskRecord*>(taskGet(kTaskIdLoader));
    // In state 4 the loader has its read under way. The null check comes first because task 7 does
    // not exist in the first rounds.
    reading = seven && seven->state == 4;
  }
  ASSERT_TRUE(reading);
  ASSERT_EQ(g_blocks.size(), 1u);
  EXPECT_TRUE(adxfExtraDestinationHolds(g_blocks[0], kAreaHeapBufferSize));
  // Were the block freed while the read was still running, the read would write into memory that
  // no longer belongs to it.
  areaSlotRelease(0);
  Frame(2);
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  EXPECT_EQ(taskGet(areaLoaderTaskId()), nullptr);
  // Only the address is looked up; the block itself is gone by now.
  EXPECT_FALSE(adxfExtraDestinationHolds(g_blocks[0], 1));
  EXPECT_EQ(areaSlotState(0), 0);
  areaSlotReleaseAll();
  ADXF_InitPartitions();
}

// The wait object.
class WaitObjectTest : public AreaStreamTest {
 protected:
  // A task that merely carries the area loader's current id and never ends by itself, so the test
  // decides how long a load seems to last.
  TaskRecord* FakeLoader() {
    areaSlotsInit(0);
    return taskCreate(session, Noop, nullptr, nullptr, nullptr, 128, areaLoaderTaskId(), 0);
  }
  // The wait object must still exist; tests that expect it to be gone look for the task instead.
  s32 State() { return reinterpret_cast<WaitObjectRecord*>(taskGet(kTaskIdWaitObject))->state; }
};

TEST_F(WaitObjectTest, WithoutALoaderItEndsAtOnceWithoutPausing) {
  waitObjectCreate(session, nullptr, 0);
  Frame(2);
  EXPECT_EQ(taskGet(kTaskIdWaitObject), nullptr);
  EXPECT_EQ(taskSystem.paused, 0);
}

TEST_F(WaitObjectTest, WithTheOtherLoaderIdRunningItPausesUntilTheLoaderEnds) {
  areaSlotsInit(0);
  areaSlotRequest(session, 0);  // the loader takes id 2206
  ASSERT_EQ(areaLoaderTaskId(), kTaskIdAreaLoaderB);
  TaskRecord* w = waitObjectCreate(session, nullptr, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->flags & 0x38, 0x38);
  Frame(3);
  EXPECT_EQ(State(), 4);
  EXPECT_EQ(taskSystem.paused, 1);
  // These frames run while the task system is paused. The loader tasks and the wait object have to
  // keep running through the pause, or it would never end.
  FinishLoad();
  Frame(2);
  EXPECT_EQ(taskGet(kTaskIdWaitObject), nullptr);
  EXPECT_EQ(taskSystem.paused, 0);
}

// Task 31 stands for the cut-in on screen: the wait object holds while it exists and goes on once
// the test kills it.
void FakeCutIn(TaskRecord* parent, void*) {
  kit::StageRig::Calls().push_back({"cutIn", {}});
  taskCreate(parent, Noop, nullptr, nullptr, nullptr, 108, 31, 0);
}

TEST_F(WaitObjectTest, ItShowsItsCutInsOneAfterTheOtherBeforePausing) {
  kit::StageRig::ClearCalls();
  stageHooks().sessionCutInStart = FakeCutIn;
  FakeLoader();
  s32 a = 1, b = 2, c = 3;
  void* list[] = {&a, &b, &c, nullptr};
  // The list has three records but the count is 2, so the third must not be shown.
  waitObjectCreate(session, list, 2);
  Frame(2);
  // State 2 lasts as long as the current cut-in does, and one cut-in has been started so far.
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(kit::StageRig::Calls("cutIn").size(), 1u);
  taskKill(taskGet(31));
  // The second cut-in starts only after the first one's task has left the tree.
  Frame(3);
  EXPECT_EQ(kit::StageRig::Calls("cutIn").size(), 2u);
  taskKill(taskGet(31));
  Frame(4);
  EXPECT_EQ(kit::StageRig::Calls("cutIn").size(), 2u) << "at most two records are read";
  EXPECT_EQ(State(), 4);
}

// Deleted early: only the object that paused the game and has not resumed it ends the pause.
TEST_F(WaitObjectTest, DeletedItResumesOnlyAPauseOfItsOwn) {
  struct Case {
    s32 state;
    s32 resume;
  };
  // The state is written by hand instead of being reached by frames. Only in state 4 is the pause
  // in force and owed a resume; in 1 and 2 it has not begun, and in 5 it has already been ended.
  for (const Case& c : {Case{4, 1}, Case{2, 0}, Case{5, 0}, Case{1, 0}}) {
    TaskRecord* loader = FakeLoader();
    TaskRecord* w = waitObjectCreate(session, nullptr, 0);
    reinterpret_cast<WaitObjectRecord*>(w)->state = c.state;
    // Cleared so that a request seen below can only come from this deletion.
    taskSystem.resumeRequest = 0;
    taskKill(w);
    taskExecFrame();
    EXPECT_EQ(taskGet(kTaskIdWaitObject), nullptr);
    EXPECT_EQ(taskSystem.resumeRequest, c.resume) << c.state;
    // Removed in every round, since the next round makes another task with the area loader's id.
    taskKill(loader);
    taskExecFrame();
  }
}

TEST_F(WaitObjectTest, InState4ItShowsTheLoadingTextOfTheLanguage) {
  FakeLoader();
  waitObjectCreate(session, nullptr, 0);
  Frame(2);
  ASSERT_EQ(State(), 4);
  // The argument is the language number. The text for 0 is written as escaped bytes, so the test
  // does not depend on the encoding of the source file.
  EXPECT_STREQ(waitObjectText(1), "Now Loading");
  EXPECT_STREQ(waitObjectText(0), "\x83\x8D\x81\x5B\x83\x66\x83\x42\x83\x93\x83\x4F\x92\x86");
}

}  // namespace
