// The drawing tests of the framework's 2D services and two-pass model draws: a 640x480 output on the
// recording Direct3D device (the virtual screen maps one to one), a mapped console-memory image with the
// vertex work buffer at its place, a queue large enough for a full text, a small texture table, and
// helpers that read back the queued strips.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/d3d9/recording.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "kit/pvr_writer.h"
#include "kit/reports.h"
#include "kit/setup_file.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace drawtest {

constexpr u32 kWorkBuffer = 0x20E00000u;
constexpr s32 kWorkEntries = 3413;

// One queued strip with its vertices.
struct Strip {
  s32 list;
  QueueStrip strip;
  std::vector<QueueVertex> v;
};

class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    rv_ = kit::StartRecordingScreen(install_.path(), outputWidth_, outputHeight_, &cwd_);
    ASSERT_TRUE(rv_) << "the console memory could not be mapped";
    slots_.assign(32, TextureSlot{});
    kpInitTexture(slots_.data(), 32);
    kpInitVertexBuffer(ImagePtr(kWorkBuffer), kWorkEntries);
    kpSet3DControl(0);
    // 2 x 2000 translucent strips and (2000 + 2000 + 2000 + 100 + 500) / 5 = 1320 vertices a buffer.
    kpInitPolygonQueue(2000, 2000, -2000, 100, 500);
    kpSetStripRestart(1);
    dev()->ClearRecords();
  }
  void TearDown() override {
    kpSetStripRestart(0);
    kpExitPolygonQueue();
    kpInitTexture(nullptr, 0);
    kpSet3DControl(0);
    kpInitRenderState(nullptr);
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
    rv_.reset();
    GetApplication()->UnmapPLMemory();
    DestroyApplication();
    cwd_.reset();
  }

  host::d3d9::RecordingDevice* dev() { return rv_->device(); }

  // Every strip of the four lists in the order its vertices were queued.
  static std::vector<Strip> Strips() {
    std::vector<Strip> out;
    for (s32 l = 1; l <= 4; ++l) {
      const QueueList* q = kpQueueList(l);
      for (u32 i = 0; i < q->count; ++i) {
        const QueueStrip& s = q->strips[i];
        Strip r{l, s, {}};
        for (u32 k = 0; k < s.vertexCount; ++k) r.v.push_back(kpQueueCursor().vertexMemory[s.firstVertex + k]);
        out.push_back(r);
      }
    }
    std::sort(out.begin(), out.end(),
              [](const Strip& a, const Strip& b) { return a.strip.firstVertex < b.strip.firstVertex; });
    return out;
  }

  // An 8x8 texture of the global index loaded into the entry; its host texture.
  IDirect3DTexture9* Load(TextureNameEntry* entry, u32 globalIndex) {
    files_.push_back(kit::MakePvrTexture(1, 1, 8, 8, globalIndex).File({globalIndex}));
    EXPECT_EQ(kpLoadTextureFromMemSized(entry, files_.back().data(), nullptr, u32(files_.back().size())), 1);
    return entry->slot ? entry->slot->texture : nullptr;
  }
  TextureList* MakeList(u32 n) {
    entries_.emplace_back(n, TextureNameEntry{});
    lists_.push_back(TextureList{entries_.back().data(), n});
    return &lists_.back();
  }

  // Set before SetUp for another output.
  u32 outputWidth_ = 640, outputHeight_ = 480;
  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::RecordingVideo> rv_;
  std::vector<TextureSlot> slots_;
  std::list<std::vector<u8>> files_;
  std::list<std::vector<TextureNameEntry>> entries_;
  std::list<TextureList> lists_;
};

}  // namespace drawtest
