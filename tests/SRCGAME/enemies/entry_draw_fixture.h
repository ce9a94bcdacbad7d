// The replay draws of the kinds' display-history entries on the recording queue: the main view at the
// origin looking along +z, and chunk models of one strip whose vertex count, as it reaches the queue, tells
// which tree an entry drew.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/zb_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/chunk_writer.h"
#include "kit/queue_capture.h"

namespace enemytest {

class EntryDrawTest : public zbtest::ZbTest {
 protected:
  void SetUp() override {
    ZbTest::SetUp();
    ViewRecord* v = stageMainView();
    v->position = {0, 0, 0};
    v->direction = {0, 0, 1};
    v->angle = 0x2000;
    viewSetCullCone(v);
  }
  void TearDown() override {
    *stageMainView() = ViewRecord{};
    ZbTest::TearDown();
  }
  // A strip of n vertices in the x-y plane.
  static std::unique_ptr<kit::ChunkModelData> Strip(int n) {
    std::vector<kit::CnkVertex> corners;
    kit::Strip strip;
    for (int i = 0; i < n; ++i) {
      corners.push_back({static_cast<float>(i), static_cast<float>(i % 2) * 2.0f, 0.0f});
      strip.vertices.push_back({static_cast<s16>(i)});
    }
    kit::VertexListWriter vertices;
    vertices.Chunk(kCnkVertex, 0, corners).End();
    kit::PolygonListWriter polygons;
    polygons.Strips(kCnkStrip, 0, {strip}).End();
    return std::make_unique<kit::ChunkModelData>(&vertices, &polygons);
  }
  // The vertex counts of the queued runs, smallest first.
  static std::vector<size_t> Sizes(const std::vector<kit::QueuedRun>& runs) {
    std::vector<size_t> out;
    for (const auto& r : runs) out.push_back(r.v.size());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace enemytest
