// Polygon queue, flush, primitive and sprite tests: a screen on the recording Direct3D device of a given
// output size, a small queue, a texture table and helpers that read back what reached the device.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/d3d9/recording.h"
#include "KAPPO/kpFlush.h"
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

// Capacities of the small queue: lists 1, 2 and 3 hold 40, 20 and 10 strips, list 4 590, and each vertex
// buffer (20 + 290 + 10 + 5 + 5) / 5 = 66 vertices.
struct QueueSizes {
  s32 s1 = 20, m1 = 290, s2 = -10, m2 = 5, s3 = 5;
};

class QueueTest : public testing::Test {
 protected:
  void SetUp() override { Start(640, 480); }
  void TearDown() override { Stop(); }

  void Start(u32 width, u32 height, const QueueSizes& sizes = {}) {
    Stop();
    rv_ = kit::StartRecordingScreen(install_.path(), width, height, &cwd_);
    ASSERT_TRUE(rv_) << "the console memory could not be mapped";
    slots_.assign(16, TextureSlot{});
    kpInitTexture(slots_.data(), 16);
    kpSet3DControl(0);
    kpInitPolygonQueue(sizes.s1, sizes.m1, sizes.s2, sizes.m2, sizes.s3);
    dev()->ClearRecords();
  }
  void Stop() {
    if (!rv_) return;
    kpExitPolygonQueue();
    kpInitTexture(nullptr, 0);
    kpSet3DControl(0);
    kpInitRenderState(nullptr);
    rv_.reset();
    GetApplication()->UnmapPLMemory();
    DestroyApplication();
    cwd_.reset();
  }

  host::d3d9::RecordingDevice* dev() { return rv_->device(); }
  CVideoWin32* video() { return rv_->video(); }

 public:
  // A screen-space vertex at view depth z.
  static QueueVertex V(float x, float y, float z = 10.0f, u32 colour = 0xFFFFFFFFu) {
    return QueueVertex{x, y, z, 1.0f / z, 0.0f, 0.0f, colour, 0};
  }
  // One strip of a triangle in the list at view depth z.
  static void Triangle(s32 list, float z = 10.0f, u8 textured = 0) {
    kpQueueBegin(list, textured, 0);
    for (int i = 0; i < 3; ++i) {
      const QueueVertex v = V(static_cast<float>(i), static_cast<float>(i * 2), z);
      kpQueueVertex(&v);
    }
    kpQueueEnd();
  }

 protected:
  const QueueVertex& Queued(u32 i) { return kpQueueCursor().vertexMemory[i]; }

  // A loaded 8x8 texture in entry n of a list of the test (global index 100 + n), its host texture.
  IDirect3DTexture9* LoadTexture(TextureList* list, u32 n) {
    files_.push_back(kit::MakePvrTexture(1, 1, 8, 8, n + 1).File({100 + n}));
    EXPECT_EQ(
        kpLoadTextureFromMemSized(&list->entries[n], files_.back().data(), nullptr, u32(files_.back().size())), 1);
    return list->entries[n].slot ? list->entries[n].slot->texture : nullptr;
  }
  TextureList* MakeList(u32 n) {
    entries_.emplace_back(n, TextureNameEntry{});
    lists_.push_back(TextureList{entries_.back().data(), n});
    return &lists_.back();
  }

  // The draws of the last frame from the game's vertex buffer (not the screen quads of the passes).
  std::vector<const host::d3d9::RecordedDraw*> BufferDraws() {
    std::vector<const host::d3d9::RecordedDraw*> out;
    for (const auto& d : dev()->Draws())
      if (d.fromBuffer) out.push_back(&d);
    return out;
  }
  // The render-state calls of one state, in order.
  std::vector<u32> StateValues(D3DRENDERSTATETYPE state) {
    std::vector<u32> out;
    for (const auto& c : dev()->Calls())
      if (c.op == "SetRenderState" && c.args[0] == static_cast<u32>(state)) out.push_back(c.args[1]);
    return out;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::RecordingVideo> rv_;
  std::vector<TextureSlot> slots_;
  std::list<std::vector<u8>> files_;
  std::list<std::vector<TextureNameEntry>> entries_;
  std::list<TextureList> lists_;
};
