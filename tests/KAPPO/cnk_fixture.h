// Shared set-up of the chunk-model tests: a known screen (distance 500, centre 320, 240, 640x480 clip),
// an identity view, the work buffer at its image address, default light and colour records, and the
// strips the drawers queued, one record per run.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "kit/chunk_writer.h"
#include "kit/queue_capture.h"
#include "kit/reports.h"

namespace cnktest {

constexpr u32 kWorkBuffer = 0x20E00000u;
constexpr s32 kWorkEntries = 3413;
constexpr float kDistance = 500.0f, kCentreX = 320.0f, kCentreY = 240.0f;

using kit::QueuedRun;

// Screen position of a view-space point.
inline float ScreenX(float x, float z) { return x * kDistance / z + kCentreX; }
inline float ScreenY(float y, float z) { return y * kDistance / z + kCentreY; }

class CnkTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(dvMapMemory()); }
  static void TearDownTestSuite() { dvUnmapMemory(); }

  void SetUp() override {
    ScreenState& s = kpScreenState();
    s.screen = {kDistance, 640.0f, 480.0f, kCentreX, kCentreY};
    s.aspectX = s.aspectY = 1.0f;
    s.nearZ = 1.0f;
    s.farZ = 60000.0f;
    s.clipX0 = 0.0f;
    s.clipY0 = 0.0f;
    s.clipX1 = 639.0f;
    s.clipY1 = 479.0f;
    // A stack of static storage: one left behind by another fixture may be gone.
    static Matrix44 stack[32];
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    kpInitRenderState(nullptr);
    // No texture list of an earlier test stays current: it may be gone.
    static TextureList none{nullptr, 0};
    kpSetTextureList(&none);
    kpInitVertexBuffer(ImagePtr(kWorkBuffer), kWorkEntries);
    CnkSimpleState& g = kpCnkSimpleState();
    g.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    g.specular = {0.0f, 0.0f, 0.0f, 0.0f};
    g.nearCount = g.totalCount = 0;
    kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
    kpCnkSimpleSetLightIntensity(1.0f, 0.0f);
    kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
    BeginQueue();
  }
  void TearDown() override { EndQueue(); }

  void BeginQueue();
  void EndQueue();
  // Every run queued since BeginQueue.
  std::vector<QueuedRun> Runs();
};

}  // namespace cnktest
