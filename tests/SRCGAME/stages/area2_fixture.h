// The module-2 tests' fixture: the stage rig on a kit-made sample district at module 2's layout, a main
// camera at its full size, a demo word the test sets, recording helpers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

#include "BRANKEL/adxf.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/area2_writer.h"
#include "kit/load_tables.h"
#include "kit/stage_rig.h"
#include "kit/temp_dir.h"
#include "stage_calls.h"

namespace area2test {

using kit::StageRig;
namespace R = areaLayout::area2Region;
using List = R::SectionTable;

inline s32 g_demo = 0;

inline size_t CountCalls(const std::string& name, intptr_t first) {
  size_t n = 0;
  for (const kit::RigCall& c : StageRig::Calls(name))
    if (!c.args.empty() && c.args[0] == first) ++n;
  return n;
}
inline size_t Sounds(s32 bank, s32 cue) {
  size_t n = 0;
  for (const kit::RigCall& c : StageRig::Calls("soundPlayEffect")) n += c.args[0] == bank && c.args[1] == cue;
  return n;
}

// The main camera at its full size (the quads write its mode word); it sets the zone point and the view as
// the rig's stand-in does.
inline void CameraExec(TaskRecord*) {
  if (TaskRecord* player = taskGet(kTaskIdPlayer))
    cameraZoneSetPoint(&reinterpret_cast<CharaRecord*>(player)->position);
}
inline void CameraDisplay(TaskRecord*) {
  static ViewRecord view;
  kpInitView(&view);
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    const Point3& p = reinterpret_cast<CharaRecord*>(player)->position;
    view.position = {p.x, p.y + 5.0f, p.z + 20.0f};
    cameraZoneSetPoint(&p);
    kpLookAtView(&view, p.x, p.y, p.z);
  }
  kpSetView(&view);
}

// Sections of the sample: 0 (area 0) sees 1 and 6; 6 (area 1) sees nothing; 12 (area 2) sees 0, 6 and 16;
// 15 (area 2), 16 (area 3), 34 (area 5). Each listed section has a scenery-A record with a tree of its own.
inline constexpr s32 kSample[] = {0, 1, 5, 6, 11, 12, 13, 15, 16, 22, 23, 34, 39};

class Area2Test : public testing::Test {
 protected:
  Area2Test() {
    stagetest::Answer() = {};
    stagetest::Answer().fake = true;
    StageRig::ClearCalls();
    g_demo = 0;
    charaHooks().demoPlayWord = [] { return g_demo; };
    writer = std::make_unique<kit::Area2Writer>();
    table = area2TableBuiltIn();
    area2Table() = &table;
    taskCreateCamera(nullptr, CameraExec, CameraDisplay, nullptr, nullptr, kCameraTaskSize);
  }
  ~Area2Test() override {
    areaSlotReleaseAll();
    area2Table() = &area2TableBuiltIn();
    stagetest::Answer() = {};
  }

  kit::Area2Writer& W() { return *writer; }

  void WriteSample() {
    std::vector<kit::SectionSpec> rows(kArea2Sections);
    rows[0].visible = {1, 6};
    rows[12].visible = {0, 6, 16};
    W().SectionTable(rows);
    for (s32 s : kSample) {
      trees[s] = W().EmptyTree();
      W().Type(List::kSceneryA, 1 + s, trees[s]);
      PlacementObject r{};
      r.type = 1 + s;
      r.position = {0, 0, -10};
      W().Scenery(List::kSceneryA, s, {r});
    }
    EmptyLists();
  }
  // Every slot's list is empty: a request is ready at once.
  void EmptyLists() {
    kind.reset();  // a kind's lists are put back when its object goes: the old one first
    kind = std::make_unique<kit::KitLoadKind>(
        22, std::vector<kit::KitLoadKind::ListRows>{
                {true, {}}, {true, {}}, {true, {}}, {true, {}}, {true, {}}, {true, {}}});
  }

  TaskRecord* Start(s32 section, s32 flags = 0) {
    rig.Scene().areaIndex = section;
    rig.Scene().areaFlags = flags;
    rig.Scene().stage = 0;
    TaskRecord* area = rig.Start(2);
    rig.Frame();
    return area;
  }

  // A contact of the collision pass as the kinds read it.
  ContactRecord* FakeContact(s32 owner, const Vector3& direction = {0, 0, 1}, float speed = 2.0f) {
    auto* detail = static_cast<ContactDetail*>(W().Pool().Bytes(sizeof(ContactDetail)));
    *detail = {};
    detail->otherDirection = direction;
    detail->otherSpeed = speed;
    auto* contact = static_cast<ContactRecord*>(W().Pool().Bytes(sizeof(ContactRecord)));
    *contact = {};
    contact->type = kContactModel;
    contact->otherOwner = owner;
    contact->detail = detail;
    return contact;
  }

  size_t Drawn(s32 section) { return CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(trees[section])); }
  CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

  StageRig rig;
  std::unique_ptr<kit::Area2Writer> writer;
  std::unique_ptr<kit::KitLoadKind> kind;
  Area2Table table;
  ObjectNode* trees[kArea2Sections] = {};
};

}  // namespace area2test
