// Loader tests run the task system with the recording Direct3D device, a mapped console-memory image, a
// 500-slot texture table and an install folder of kit-made archives registered under the English names.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BRANKEL/adxf.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/clock/clock.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/loader.h"
#include "kit/afs_writer.h"
#include "kit/load_tables.h"
#include "kit/pvr_writer.h"
#include "kit/reports.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"
#include "task_fixture.h"

namespace loadertest {

using Bytes = std::vector<uint8_t>;

// A clock that moves on by a fixed step every time it is read.
class SteppingClock : public host::Clock {
 public:
  explicit SteppingClock(uint64_t step) : step_(step) {}
  uint64_t NowMicroseconds() override { return now_ += step_; }
  void SleepMicroseconds(uint64_t us) override { now_ += us; }
  void Yield() override {}

 private:
  uint64_t step_;
  uint64_t now_ = 1000000;
};

class LoaderTest : public tasktest::TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    GetApplication()->UnmapPLMemory();
    DestroyApplication();
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    GetApplication()->SetupDirectories();
    ASSERT_TRUE(GetApplication()->MapPLMemory());
    video_ = std::make_unique<kit::RecordingVideo>();
    ASSERT_EQ(video_->Init(), kit::RecordingVideo::kNoExit);
    slots_.assign(500, TextureSlot{});
    kpInitTexture(slots_.data(), 500);
    ADXF_InitPartitions();
    loadListsReset();
    gameLanguage = 1;
    drawEnabled = 1;
    archivesRegister();
    for (s32 i = 0; i < kTextureGroupSlots; ++i) textureGroupTableA()[i] = {};
    for (s32 i = 0; i < kTextureGroupSlots; ++i) textureGroupTableB()[i] = {};
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    TaskTest::TearDown();
    host::SetClock(nullptr);
    EXPECT_EQ(loaderFileSlot()->inUse, 0) << "the file slot is given back";
    loaderFileSlot()->inUse = 0;
    loaderFileSlot()->handle = nullptr;
    kpReleaseTextureAll();
    kpInitTexture(nullptr, 0);
    video_.reset();
    ADXF_InitPartitions();
    loadListsReset();
    drawEnabled = 1;
    GetApplication()->UnmapPLMemory();
    DestroyApplication();
    cwd_.reset();
  }

  static TaskRecord* Start(const std::vector<LoadScriptPair>& script, s32 flags = 0) {
    return taskCreateArg(nullptr, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                         kTaskIdLoader, kit::ScriptArgument(script), flags);
  }
  static LoaderTaskRecord* Loader(TaskRecord* t) { return reinterpret_cast<LoaderTaskRecord*>(t); }

  // What the loader's last exec left, kept past the end of a loader that deletes itself in it.
  struct LastExec {
    s32 steps = 0;
    s32 state = -1;
    bool killed = false;
  };
  static LastExec& Last() {
    static LastExec last;
    return last;
  }
  static void WatchedExec(TaskRecord* t) {
    loaderExec(t);
    Last() = {Loader(t)->stepCount, Loader(t)->state, (t->flags & kTaskKill) != 0};
  }
  static TaskRecord* StartWatched(const std::vector<LoadScriptPair>& script) {
    Last() = {};
    return taskCreateArg(nullptr, WatchedExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                         kTaskIdLoader, kit::ScriptArgument(script), 0);
  }

  // One frame as the frame step runs it. A read started in the frame has finished by the frame's end,
  // as a read of a few sectors does, so that frame counts do not depend on the machine.
  static void Frame(bool waitReads = true) {
    taskExecFrame();
    if (waitReads) {
      const LoadFileSlot* slot = loaderFileSlot();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (slot->handle && ADXF_GetStatus(slot->handle) == ADXF_STAT_READING && slot->handle->overlapped.Pending() &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    }
    ADXF_PollReads();
  }
  // Frames until the loader is gone; answers their number (limit + 1 when it is still there).
  static int RunLoader(int limit = 200) {
    for (int frames = 1; frames <= limit; ++frames) {
      Frame();
      if (!taskGet(kTaskIdLoader)) return frames;
    }
    return limit + 1;
  }

  std::string Archive(s32 row, const std::vector<Bytes>& files) { return kit::WriteRowArchive(install_, row, files); }

  static u32 W(u32 nominal) {
    u32 v;
    std::memcpy(&v, ImagePtr(nominal), 4);
    return v;
  }
  static Bytes Marked(u32 word, size_t size = 64) {
    Bytes b(size, 0);
    std::memcpy(b.data(), &word, 4);
    return b;
  }
  static bool Unimplemented(const std::string& name) { return kit::RecordedReports().HasUnimplemented(name); }
  static size_t CountUnimplemented(const std::string& name) {
    size_t n = 0;
    for (const std::string& s : kit::RecordedReports().unimplemented) n += s == name;
    return n;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::RecordingVideo> video_;
  std::vector<TextureSlot> slots_;
};

// A texture group in the program's own data: lists of entries, each entry's PVR data in the image.
class ProgramGroup {
 public:
  // counts[i] entries in list i; the PVR files are placed from the given nominal image address on.
  ProgramGroup(const std::vector<u32>& counts, u32 at, u32 seed = 1) {
    for (u32 count : counts) {
      entries_.emplace_back(count, TextureNameEntry{});
      lists_.push_back(TextureList{entries_.back().data(), count});
      data_.emplace_back();
      for (u32 j = 0; j < count; ++j) {
        const Bytes file = kit::MakePvrTexture(1, 1, 8, 8, seed++).File();
        std::memcpy(ImagePtr(at), file.data(), file.size());
        data_.back().push_back(ImageAddress(at));
        at += static_cast<u32>((file.size() + 31) & ~size_t(31));
      }
    }
    for (size_t i = 0; i < lists_.size(); ++i) items_.push_back(TextureGroupItem{&lists_[i], data_[i].data()});
    items_.push_back(TextureGroupItem{nullptr, nullptr});
  }
  TextureGroupItem* group() { return items_.data(); }
  TextureList* list(size_t i) { return &lists_[i]; }
  bool Loaded(size_t i) const {
    for (const TextureNameEntry& e : entries_[i])
      if (!e.slot) return false;
    return true;
  }

 private:
  std::vector<std::vector<TextureNameEntry>> entries_;
  std::vector<TextureList> lists_;
  std::vector<std::vector<u32>> data_;
  std::vector<TextureGroupItem> items_;
};

}  // namespace loadertest
