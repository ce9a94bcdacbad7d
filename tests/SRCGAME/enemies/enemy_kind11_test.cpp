// Kind 11, the path vehicle, on the brains' stage (the kit floor ending at x 500, a wall) with its block
// written at the kind's offsets into its data slot: relocation from slot to slot, the crews' props, the
// waypoint actions as a table, steering markers, the airborne cue, the horn, the end of business with its
// settling, the deferred near draw, and the motion controller's states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKind11.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zb_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"
#include "entry_draw_fixture.h"
#include "kit/chunk_writer.h"
#include "kit/contact_list_writer.h"
#include "kit/fuzz_regressions.h"
#include "kit/reports.h"
#include "kit/vehicle11_writer.h"

namespace {

using enemytest::kBrainWaypointsAt;

// A straight run along +x on the kit floor at z 50 (the floor ends at x 500).
std::vector<PathWaypoint> StraightPath(float speed = 2.0f, s32 value = 0) {
  // The value sits on the second waypoint, so its action comes up after 200 units, about 100
  // frames at the default speed of 2. The waypoints around it carry 0, which asks for nothing.
  return {{{0, 0, 50}, speed, 0}, {{200, 0, 50}, speed, value}, {{400, 0, 50}, speed, 0}, {{450, 0, 50}, speed, 0}};
}

// Typed as a hook so that the action table can compare it with the brain's haltHook and set it
// there before a row runs.
const EnemyPathBrainHook kCoast = enemyVehicleCoast;

// The waypoints of a vehicle11_path fuzz input (after its option and count bytes).
std::vector<PathWaypoint> PathOf(const std::vector<unsigned char>& input, size_t n) {
  // The waypoints start zeroed and are filled only when the input holds all n of them; a shorter
  // input leaves them at zero, so callers assert the size first. The bytes are copied because the
  // waypoints begin at offset 2, which is not aligned for their floats.
  std::vector<PathWaypoint> path(n);
  if (input.size() >= 2 + n * sizeof(PathWaypoint))
    std::memcpy(path.data(), input.data() + 2, n * sizeof(PathWaypoint));
  return path;
}

// No sound gives -1 and not 0, because 0 is a real cue, one of the three horn cues.
s32 CueOf(const SoundEffectTaskRecord* t) { return t ? t->soundNumber : -1; }

// Make builds the vehicle through the kind's own creation call and Driving runs it up to speed.
// After that a test either advances whole frames or calls one step of the vehicle directly, with
// Value, InState, Enter and Marker supplying what that step would have received from the frame.
class Kind11Test : public enemytest::BrainTest {
 protected:
  // The kind's slots outlive a single test, so they are reset on both sides of it. The props test
  // depends on this: it expects no props before its own block has been written.
  void SetUp() override {
    BrainTest::SetUp();
    enemyKind11SlotsReset();
  }
  void TearDown() override {
    enemyKind11SlotsReset();
    BrainTest::TearDown();
  }

  // Loaded (through the fake relocation row, so that the kind's cues have their bank), then the kit block
  // written into the kind's slot and relocated, and the record made with the path.
  EnemyVehicle* Make(const std::vector<PathWaypoint>& path, const kit::Vehicle11BlockSpec& spec = {}) {
    // The order matters: loading gives the kind its slot, the block goes to that slot's base, and
    // the creation call then reads the relocated block. EXPECT is used because ASSERT returns
    // without a value and cannot stand in a function that returns a pointer.
    EXPECT_TRUE(Load(11));
    // Cleared so that a path-done bit seen later must come from this vehicle's run.
    reinterpret_cast<EnemyGroup*>(group_)->doneBits = 0;
    kit::WriteVehicle11Block(enemyDataSlot(enemyKindSlotOf(11))->base, spec);
    // The record starts on the first waypoint, so the path must not be empty.
    r_ = MakeRecord(path.front().position, 0, 0, 11);
    // A member and not a local, so the address handed to the creation call stays valid for the
    // rest of the test.
    placement_ = EnemyPlacement{11, 4, farTrigger_, static_cast<s32>(path.size()),
                                kit::WritePathWaypoints(kBrainWaypointsAt, path)};
    enemyCreateKind11(r_, &placement_);
    // The vehicle is found among the record's child tasks by its exec function; the cast relies on
    // the task being the first thing in the vehicle.
    for (TaskRecord* c = r_->task.child; c; c = c->next)
      if (c->exec == enemyVehicleExec) v_ = reinterpret_cast<EnemyVehicle*>(c);
    EXPECT_NE(v_, nullptr);
    return v_;
  }
  // Made and driving (motion state 13) on the ground.
  EnemyVehicle* Driving(const std::vector<PathWaypoint>& path = StraightPath(),
                        const kit::Vehicle11BlockSpec& spec = {}) {
    // The vehicle passes through start-up before state 13, hence the wait for both the state and a
    // speed above 0. The further five frames let it run on the floor, so that ground contacts and
    // a steady heading exist when a test begins.
    Make(path, spec);
    EXPECT_TRUE(FramesUntil([&] { return v_->motionState == 13 && r_->speed > 0.0f; }, 20));
    Frames(5);
    return v_;
  }
  EnemyPathBrain* Brain() { return v_->brain; }
  // The pointer is cleared along with the task, since the horn is held back while soundB still
  // names a playing sound and the tests compare this pointer to notice a new one.
  void KillSoundB() {
    if (!v_->soundB) return;
    taskKill(&v_->soundB->task);
    v_->soundB = nullptr;
  }
  // Stands in for passing a waypoint: the next run of the action reads this value as if the path
  // had just delivered it.
  void Value(s32 value) { v_->brain->passedValue = value; }
  // The motion state as if it had been entered some frames before.
  void InState(s32 s) {
    // With the current and last state equal the controller sees no change, so it does not run the
    // state's entry work.
    v_->motionState = v_->lastMotionState = s;
    v_->subStep = 5;
  }
  // Enters the state on the next update.
  void Enter(s32 s) {
    // No state has the number -1, so the two differ even when the vehicle is already in s, and the
    // entry work runs again.
    v_->motionState = s;
    v_->lastMotionState = -1;
  }
  // A model contact of a steering marker of the kind, owned by otherOwner, at the bearing (degrees from
  // the vehicle's heading, positive toward a growing yaw) 20 units away.
  const ContactRecord* Marker(kit::ContactListWriter& w, s32 otherOwner, u32 kind, double bearing) {
    // Angles are 65536 to a turn. With a heading of 0x4000 and a bearing of 0 the yaw is a quarter
    // turn, sine 1 and cosine 0, which puts the marker at x + 20. A bearing of 90 makes it half a
    // turn and puts the marker at z - 20.
    ContactDetail& d = w.Model(otherOwner, kind, 0);
    const double yaw = (r_->angles[1] / 65536.0 + bearing / 360.0) * 2.0 * M_PI;
    d.centre = r_->position;
    d.otherCentre = {r_->position.x + 20.0f * static_cast<float>(std::sin(yaw)), r_->position.y,
                     r_->position.z + 20.0f * static_cast<float>(std::cos(yaw))};
    // Direction, speed and previous centre all describe a vehicle moving along +x at 2 units a
    // frame. They do not follow the record's angle, so callers set the heading to 0x4000 to agree
    // with them.
    d.direction = {1.0f, 0.0f, 0.0f};
    d.speed = 2.0f;
    d.previousCentre = {r_->position.x - 2.0f, r_->position.y, r_->position.z};
    // The same centre before and now: the marker itself stands still.
    d.otherPreviousCentre = d.otherCentre;
    return w.Head();
  }
  // Looks for the collider by address in the collision state's list, so the answer tells what has
  // been registered there at this moment, not whether the model exists.
  bool Registered(const CollisionModel* m) {
    for (s32 i = 0; i < collisionState.models.size(); ++i)
      if (collisionState.models.at(i).collider == m) return true;
    return false;
  }
  bool Registered(const CollisionMeshModel* m) {
    for (s32 i = 0; i < collisionState.meshModels.size(); ++i)
      if (collisionState.meshModels.at(i).collider == m) return true;
    return false;
  }

  // Set by Make and not owned here. A second Make in the same test points both at the new vehicle,
  // while a local copy taken earlier still names the old one.
  EnemyRecord* r_ = nullptr;
  EnemyVehicle* v_ = nullptr;
  EnemyPlacement placement_{};
};

// ---- Data.

TEST_F(Kind11Test, TheRelocationRebasesEveryWordAndWhatItNamesFromSlotToSlot) {
  // The pass at 0 has to come first: the second pass starts from words already turned into
  // addresses in the first slot and must move them to the second.
  for (const u32 base : {0u, kEnemyDataSlotSize}) {
    SCOPED_TRACE(base);
    if (base != 0) {
      // An absent item stays absent.
      enemyKind11Slots()->thirdDefinition = 0xFFFFFFFFu;
      enemyKind11Slots()->furtherTrees[2] = 0xFFFFFFFFu;
    }
    const u32 block = kit::WriteVehicle11Block(base);
    // Turns an offset within the block into the address expected once the block lies at this base.
    const auto at = [&](u32 offset) { return ImageAddress(block + offset); };
    const EnemyVehicleSlots* s = enemyKind11Slots();
    for (s32 i = 0; i < 4; ++i) EXPECT_EQ(s->bodyTrees[i], at(kKind11BodyTreeOffsets[i])) << i;
    EXPECT_EQ(s->shadowTree, at(kKind11ShadowTreeOffset));
    EXPECT_EQ(s->modelDefinition, at(kKind11ModelDefinitionOffset));
    EXPECT_EQ(s->meshDefinition, at(kKind11MeshDefinitionOffset));
    for (s32 i = 0; i < kKind11BodyMotions; ++i) EXPECT_EQ(s->bodyMotions[i], at(kKind11BodyMotionOffsets[i])) << i;
    // The word after the last body motion is a terminator, so relocation must leave it 0 and not
    // add the base to it.
    EXPECT_EQ(s->bodyMotionsEnd, 0u);
    for (s32 i = 0; i < kKind11Parts; ++i) {
      EXPECT_EQ(s->partTrees[i], at(kKind11PartTreeOffsets[i])) << i;
      EXPECT_EQ(s->partMotions[i], at(kKind11PartMotionOffsets[i])) << i;
    }
    EXPECT_EQ(s->pieceTree, at(kKind11PieceTreeOffset));
    EXPECT_EQ(s->pieceMotion, at(kKind11PieceMotionOffset));
    EXPECT_EQ(s->furtherTrees[0], at(kKind11FurtherTreeOffsets[0]));
    EXPECT_EQ(s->furtherMotion, at(kKind11FurtherMotionOffset));
    EXPECT_EQ(s->furtherDefinition, at(kKind11FurtherDefinitionOffset));
    if (base != 0) {
      EXPECT_EQ(s->thirdDefinition, 0xFFFFFFFFu);
      EXPECT_EQ(s->furtherTrees[2], 0xFFFFFFFFu);
      // The absent marker must come out of the accessor as a null pointer, not as an address made
      // from 0xFFFFFFFF.
      EXPECT_EQ(enemyKind11FurtherTree(2), nullptr);
    } else {
      EXPECT_EQ(s->thirdDefinition, at(kKind11ThirdDefinitionOffset));
    }
    // What the words name was fixed against this block.
    const uintptr_t first = at(0), last = at(static_cast<u32>(kit::Vehicle11Block().size()));
    const auto inside = [&](const void* p) {
      const uintptr_t a = reinterpret_cast<uintptr_t>(p);
      return a >= first && a < last;
    };
    ObjectNode* main = enemyKind11BodyTree(0);
    ASSERT_NE(main, nullptr);
    // The nodes of a tree lie 52 bytes apart, so the root's child is at offset 52 and the
    // grandchild checked next is at 104.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(main->child), at(kKind11BodyTreeOffsets[0] + 52));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind11BodyTree(2)->child->child), at(kKind11BodyTreeOffsets[2] + 104));
    for (s32 i = 0; i < kKind11BodyMotions; ++i) {
      const ZbMotion* m = enemyKind11BodyMotion(i);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->frameCount, 40);
      EXPECT_TRUE(inside(m->tracks)) << i;
      EXPECT_TRUE(inside(m->tracks[2].rotation)) << i;
      // Reading a key through the relocated pointers shows that they lead to the right data and
      // not merely to somewhere inside the block.
      EXPECT_FLOAT_EQ(m->tracks[0].position[5].x, kit::Vehicle11Track0(5).x);
    }
    for (const ZbMotion* m :
         {enemyKind11PartMotion(0), enemyKind11PartMotion(2), enemyKind11PieceMotion(), enemyKind11FurtherMotion()}) {
      ASSERT_NE(m, nullptr);
      EXPECT_TRUE(inside(m->tracks[0].position));
    }
    const CollisionDefNode* model = enemyKind11ModelDefinition();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(inside(model->shape));
    EXPECT_TRUE(inside(model->tracked->entries));
    const auto* mesh = static_cast<const MeshDef*>(enemyKind11MeshDefinition()->shape);
    EXPECT_TRUE(inside(mesh->vertices));
    EXPECT_TRUE(inside(mesh->faces[0].indexes));
    // The kind's row: main body tree, main texture list, shadow tree, no sub-model.
    const EnemyKindData* row = enemyKindDataRow(11);
    EXPECT_EQ(*row->model, main);
    EXPECT_EQ(*row->shadow, enemyKind11ShadowTree());
    EXPECT_EQ(*row->textures, enemyKind11TextureList(kKind11MainTextures));
    EXPECT_EQ(row->subModelCount, 0);
    EXPECT_EQ(enemyKind11TrailParams()->textureList, enemyKind11TextureList(kKind11MainTextures));
  }
}

TEST_F(Kind11Test, TheCrewsPropsAnswerTheVehicleAndTheFurtherTreesOnceLoaded) {
  EXPECT_EQ(enemyKind11Prop(1), nullptr);
  EXPECT_EQ(enemyKind11Prop(2), nullptr);
  ASSERT_TRUE(Load(11));
  // Loading alone is not enough, since the words a prop is made of are meaningful only after the
  // block has been relocated.
  EXPECT_EQ(enemyKind11Prop(1), nullptr) << "relocated block first";
  kit::WriteVehicle11Block(enemyDataSlot(enemyKindSlotOf(11))->base);
  const EnemyKind11Prop* one = enemyKind11Prop(1);
  const EnemyKind11Prop* two = enemyKind11Prop(2);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->tree, enemyKind11BodyTree(0));
  EXPECT_EQ(one->shadowTree, enemyKind11ShadowTree());
  EXPECT_EQ(one->motion, enemyKind11BodyMotion(11));
  EXPECT_EQ(one->mesh, enemyKind11MeshDefinition());
  EXPECT_EQ(one->textureList, enemyKind11TextureList(kKind11MainTextures));
  EXPECT_NE(one->tree, nullptr);
  EXPECT_EQ(two->tree, enemyKind11FurtherTree(0));
  EXPECT_EQ(two->shadowTree, enemyKind11FurtherTree(1));
  EXPECT_EQ(two->motion, enemyKind11FurtherMotion());
  EXPECT_EQ(two->mesh, enemyKind11FurtherDefinition());
  EXPECT_EQ(two->textureList, enemyKind11TextureList(kKind11FurtherTextures));
  EXPECT_NE(two->motion, nullptr);
  EXPECT_EQ(enemyKind11Prop(0), nullptr);
  EXPECT_EQ(enemyKind11Prop(3), nullptr);
  // Unloaded again.
  enemyKindState(11)->state = kKindNone;
  EXPECT_EQ(enemyKind11Prop(1), nullptr);
  EXPECT_EQ(enemyKind11Prop(2), nullptr);
}

// ---- The run.

TEST_F(Kind11Test, TheVehicleDrivesThePathOnTheGroundLevel) {
  EnemyVehicle* v = Make(StraightPath());
  // No marker has acted yet; -1 matches no owner, so the first marker met can act.
  EXPECT_EQ(v->lastMarkerOwner, -1);
  EXPECT_NE(v->work, nullptr);
  EXPECT_NE(v->collisionModel, nullptr);
  EXPECT_NE(v->collisionMesh, nullptr);
  EXPECT_NE(v->trail, nullptr);
  const Point3 start = r_->position;
  Frames(60);
  EXPECT_EQ(v->motionState, 13);
  // At 2 units a frame the full distance would be 120; half of it leaves room for the start-up
  // frames.
  EXPECT_GT(r_->position.x, start.x + 60.0f);
  EXPECT_NEAR(r_->position.z, 50.0f, 0.5f);
  EXPECT_NEAR(r_->position.y, 0.0f, 0.01f);
  EXPECT_FALSE(r_->flags & (kVehicleAirborne | kVehicleBlocked | kVehicleStopped));
  EXPECT_EQ(v->pitch, 0);
  EXPECT_EQ(v->roll, 0);
  // 0x4000 is a quarter turn, the heading along +x, and 0x100 is about 1.4 degrees. The cast folds
  // a yaw outside one turn back into range.
  EXPECT_NEAR(static_cast<u16>(v->yaw), 0x4000, 0x100);
  // The model's tracked points are the rear ground points under the body.
  EXPECT_NEAR(v->groundA.x, r_->position.x - 25.0f, 0.5f);
  EXPECT_NEAR(v->groundA.z, 50.0f + 7.7f, 0.5f);
  EXPECT_NEAR(v->groundB.z, 50.0f - 7.7f, 0.5f);
  // A moving vehicle collides through its model; the mesh stays out until the end of business,
  // where the two change places.
  EXPECT_TRUE(Registered(v->collisionModel));
  EXPECT_FALSE(Registered(v->collisionMesh));
  EXPECT_EQ(v->partTree, enemyKind11PartTree(2));
}

TEST_F(Kind11Test, WaypointActionsLeadToTheirMotionStatesFlagsHaltHookAndSpeed) {
  const float kB = kKind11Params.braking;
  // What a row expects of the halt hook: as it was before the action, set to coasting, or cleared
  // because the coasting has reached speed 0.
  enum Hook { kKeep, kCoasting, kNone };
  // One row is one run of the action from a prepared state. Neighbouring rows differ in the one
  // input that decides: value 12 in state 13 with 3 airborne frames stays in 13, with 4 it goes to
  // 3. Coasting rows lose one braking step per run, three in state 4, and stop at 0 instead of
  // going negative.
  const struct Case {
    s32 value;
    s32 state;
    u32 flags;  // besides the running record's
    float speed;
    // Written to the brain's hookCounter, which counts the frames since the vehicle left the
    // ground.
    s32 airborneFrames;
    bool coastingBefore;
    s32 next;
    // The expected flags are the row's starting flags with set added and cleared taken away
    // afterwards.
    u32 set;
    u32 cleared;
    Hook hook;
    float speedAfter;  // -1: unchanged
  } cases[] = {
      {0, 13, 0, 2.0f, 0, false, 13, 0, 0, kKeep, -1},
      {1, 13, 0, 2.0f, 0, false, 14, kVehicleTurning, 0, kKeep, -1},
      {6, 13, 0, 2.0f, 0, false, 15, kVehicleTurning, 0, kKeep, -1},
      {7, 15, 0, 2.0f, 0, false, 15, 0, 0, kKeep, -1},
      {8, 14, 0, 2.0f, 0, false, 14, 0, 0, kKeep, -1},
      {9, 13, 0, 2.0f, 0, false, 14, kVehicleStopping | kVehicleTurning, 0, kCoasting, -1},
      {10, 13, 0, 2.0f, 0, false, 15, kVehicleStopping | kVehicleTurning, 0, kCoasting, -1},
      {9, 14, 0, 2.0f, 0, false, 14, 0, 0, kKeep, -1},
      {10, 7, kVehicleTurning, 2.0f, 0, true, 7, kVehicleStopAnimation, kVehicleTurning, kCoasting, 2.0f - kB},
      {9, 8, kVehicleTurning, 0.1f, 0, true, 8, kVehicleStopAnimation, kVehicleTurning, kNone, 0.0f},
      {11, 14, kVehicleTurning, 2.0f, 0, false, 11, 0, kVehicleTurning, kKeep, -1},
      {11, 15, kVehicleTurning, 2.0f, 0, false, 12, 0, kVehicleTurning, kKeep, -1},
      {11, 13, 0, 2.0f, 0, false, 13, 0, 0, kKeep, -1},
      {12, 13, 0, 2.0f, 3, false, 13, kVehicleStopping | kVehicleStopAnimation, 0, kCoasting, -1},
      {12, 13, 0, 2.0f, 4, false, 3, kVehicleStopping | kVehicleStopAnimation, 0, kCoasting, -1},
      {12, 3, kVehicleAirborne, 2.0f, 6, false, 3, 0, 0, kKeep, -1},
      {12, 3, 0, 2.0f, 0, false, 4, 0, 0, kKeep, -1},
      {12, 4, 0, 2.0f, 0, true, 4, 0, 0, kCoasting, 2.0f - 3.0f * kB},
      {12, 4, 0, 0.3f, 0, true, 4, 0, 0, kNone, 0.0f},
      {13, 13, 0, 2.0f, 0, false, 2, kVehicleStopping | kVehicleStopAnimation, 0, kCoasting, -1},
      {13, 13, kVehicleStopAnimation, 2.0f, 0, false, 13, kVehicleStopping, 0, kCoasting, -1},
      {13, 13, kVehicleBlocked, 2.0f, 0, false, 2, kVehicleStopping | kVehicleStopAnimation, 0, kCoasting, 3.0f},
      {13, 5, 0, 2.0f, 0, true, 5, 0, 0, kCoasting, 2.0f - kB},
      {13, 6, 0, 0.1f, 0, true, 6, 0, 0, kNone, 0.0f},
      {13, 10, kVehicleAirborne, 0.1f, 0, true, 10, 0, 0, kCoasting, 0.0f},  // not yet on the ground
      {14, 13, 0, 2.0f, 0, false, 6, kVehicleStopping | kVehicleStopAnimation, 0, kCoasting, -1},
      {14, 9, 0, 2.0f, 0, true, 9, 0, 0, kCoasting, 2.0f - kB},
      {14, 2, kVehicleBlocked, 2.0f, 0, true, 2, 0, 0, kCoasting, 3.0f},
      {15, 13, 0, 2.0f, 0, false, 13, kVehicleStopping, 0, kCoasting, 2.0f - kB},
      {15, 13, 0, 0.0f, 0, false, 13, kVehicleStopping | kVehicleStopped, 0, kNone, -1},
      {16, 13, 0, 2.0f, 0, false, 13, 0, 0, kKeep, -1},
      {17, 13, 0, 2.0f, 0, false, 13, 0, 0, kKeep, -1},  // outside the table: nothing
      {-1, 14, 0, 2.0f, 0, false, 14, 0, 0, kKeep, -1},
  };
  EnemyVehicle* v = Driving();
  // The two flags are taken out so that a row has them only when it names them, whatever the last
  // driven frame left.
  const u32 running = r_->flags & ~(kVehicleAirborne | kVehicleBlocked);
  for (const Case& c : cases) {
    const std::string what = "value " + std::to_string(c.value) + " in state " + std::to_string(c.state);
    InState(c.state);
    r_->flags = running | c.flags;
    r_->speed = c.speed;
    r_->fallSpeed = 0.0f;
    // Value 14 takes its next state from here, which is why its row from state 13 expects state 6.
    v->manoeuvre = 6;
    Brain()->hookCounter = c.airborneFrames;
    Brain()->haltHook = c.coastingBefore ? kCoast : nullptr;
    Value(c.value);
    enemyVehicleRunAction(v);
    EXPECT_EQ(v->motionState, c.next) << what;
    EXPECT_EQ(r_->flags, (running | c.flags | c.set) & ~c.cleared) << what;
    // A negative speedAfter stands for no change, so the row's own starting speed is expected.
    EXPECT_FLOAT_EQ(r_->speed, c.speedAfter < 0.0f ? c.speed : c.speedAfter) << what;
    const EnemyPathBrainHook hook = c.hook == kKeep       ? (c.coastingBefore ? kCoast : nullptr)
                                    : c.hook == kCoasting ? kCoast
                                                          : nullptr;
    EXPECT_EQ(Brain()->haltHook, hook) << what;
    // The one row that lands: in state 3 and no longer airborne, value 12 moves on to state 4 and
    // leaves a small fall speed of 0.2.
    if (c.value == 12 && c.state == 3 && !(c.flags & kVehicleAirborne)) {
      EXPECT_FLOAT_EQ(r_->fallSpeed, 0.2f) << what;
    }
    // A sound started by one row must not still be there for the next.
    KillSoundB();
  }
  // The rows with 17 and -1 lie just outside either end of the table and raise this report.
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 11 waypoint value 0 to 16"));
}

TEST_F(Kind11Test, AWaypointValueOutsideTheTableDrivesOnAndIsReportedOnce) {
  EnemyVehicle* v = Driving({{{0, 0, 50}, 2.0f, 0}, {{40, 0, 50}, 2.0f, 40}, {{400, 0, 50}, 2.0f, 0}});
  ASSERT_TRUE(FramesUntil([&] { return Brain()->passedValue == 40; }, 100));
  const float x = r_->position.x;
  // At 2 units a frame the next 20 frames cover about 40 units, so more than 30 shows that the
  // vehicle has not begun to brake.
  Frames(20);
  EXPECT_EQ(v->motionState, 13);
  EXPECT_GT(r_->position.x, x + 30.0f);
  EXPECT_FALSE(r_->flags & kVehicleStopping);
  // The frames run after the waypoint was passed have added no second report.
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 1u);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 11 waypoint value 0 to 16"));
}

TEST_F(Kind11Test, AMarkerActsOnceAndATurnMarkerChoosesTheManoeuvreByItsBearing) {
  // The same five bearings are tried driving and turning. Ahead, to the growing side, to the other
  // side and behind give 2, 5, 6 and 2 while driving, and 9, 7, 8 and 10 while turning, so behind
  // counts as ahead only for a vehicle that is not turning.
  const struct {
    double bearing;
    bool turning;
    s32 manoeuvre;
  } cases[] = {
      {0, false, 2}, {10, false, 2}, {90, false, 5}, {-90, false, 6}, {178, false, 2},
      {0, true, 9},  {10, true, 9},  {90, true, 7},  {-90, true, 8},  {178, true, 10},
  };
  EnemyVehicle* v = Driving();
  // Counted up before each use, because a marker whose owner equals lastMarkerOwner is ignored.
  s32 owner = 900;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bearing << (c.turning ? " turning" : ""));
    InState(c.turning ? 14 : 13);
    // The heading is set again for each row, since the bearing is measured from it and a reaction
    // may have turned the record.
    r_->angles[1] = 0x4000;
    // No case expects -1, so a manoeuvre left from the row before cannot pass for a new one.
    v->manoeuvre = -1;
    Value(0);
    kit::ContactListWriter w;
    v->modelContacts = const_cast<ContactRecord*>(Marker(w, ++owner, 30, c.bearing));
    ASSERT_TRUE(enemyVehicleMarkerReaction(v));
    EXPECT_EQ(v->manoeuvre, c.manoeuvre);
    // The marker hands over to the waypoint actions: value 14 is the one that enters the manoeuvre
    // just chosen.
    EXPECT_EQ(Brain()->passedValue, 14);
    EXPECT_EQ(v->lastMarkerOwner, owner);
    EXPECT_GT(r_->speed, 0.0f);
    // The same marker again: nothing.
    Value(0);
    // A speed that the push would not produce, so that an unchanged 1.25 shows no push was made.
    r_->speed = 1.25f;
    EXPECT_FALSE(enemyVehicleMarkerReaction(v));
    EXPECT_EQ(Brain()->passedValue, 0);
    EXPECT_FLOAT_EQ(r_->speed, 1.25f);
  }
  // A contact of another kind is no marker.
  kit::ContactListWriter w;
  v->modelContacts = const_cast<ContactRecord*>(Marker(w, 5000, 29, 0));
  EXPECT_FALSE(enemyVehicleMarkerReaction(v));
}

TEST_F(Kind11Test, MarkersOfKinds31And32PushTheVehicleAndKind32StopsIt) {
  EnemyVehicle* v = Driving();
  r_->angles[1] = 0x4000;
  {
    kit::ContactListWriter w;
    v->modelContacts = const_cast<ContactRecord*>(Marker(w, 901, 31, 0));
    Value(0);
    ASSERT_TRUE(enemyVehicleMarkerReaction(v));
    // Kind 31 changes the motion but asks for no action, unlike kind 30, which leaves value 14.
    EXPECT_EQ(Brain()->passedValue, 0);
    EXPECT_FALSE(r_->flags & kVehicleBlocked);
    Vector3 push;
    // The expected speed is the length of the knock vector in the ground plane; its y part is left
    // out.
    enemyLibKnockVector(&push, static_cast<const ContactDetail*>(w.Head()->detail), 0.88f);
    EXPECT_FLOAT_EQ(r_->speed, std::sqrt(push.x * push.x + push.z * push.z));
  }
  // Kind 32 through the frame: the push is the reverse of the own direction (+x), the stop follows.
  kit::ContactListWriter w;
  Marker(w, 902, 32, 0);
  v->modelContacts = w.Head();  // as the collision pass left it for the brain's pre-hook
  Frame();
  EXPECT_EQ(v->lastMarkerOwner, 902);
  EXPECT_TRUE(r_->flags & kVehicleBlocked);
  EXPECT_EQ(v->motionState, 2);  // value 13
  EXPECT_TRUE(r_->flags & kVehicleStopping);
  // The heading was 0x4000; pushed back along its own path, the vehicle faces half a turn further,
  // 0xC000. The tolerance of 0x200 is about 2.8 degrees.
  EXPECT_NEAR(static_cast<u16>(r_->angles[1]), 0xC000, 0x200);
}

TEST_F(Kind11Test, AirborneForExactlyFiveFramesPlaysCue3Once) {
  // Off the floor's end at x 500.
  EnemyVehicle* v = Driving({{{380, 0, 50}, 3.0f, 0}, {{700, 0, 50}, 3.0f, 0}, {{900, 0, 50}, 3.0f, 0}});
  int plays = 0, frameOfPlay = -1;
  SoundEffectTaskRecord* last = v->soundB;
  for (int i = 0; i < 120; ++i) {
    Frame();
    // A changed pointer marks a sound started in this frame; the cue number alone would count the
    // same sound again for as long as it plays.
    if (v->soundB && v->soundB != last && CueOf(v->soundB) == 3) {
      ++plays;
      frameOfPlay = Brain()->hookCounter;
    }
    last = v->soundB;
  }
  // The vehicle must have stayed in the air well past the fifth frame, or a single play would
  // prove nothing about later frames.
  EXPECT_GT(Brain()->hookCounter, 10);
  EXPECT_TRUE(r_->flags & kVehicleAirborne);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(frameOfPlay, 5);
}

TEST_F(Kind11Test, TheHornPlaysOncePerValue16NotOverTheLastSoundWithTheSeededCue) {
  EnemyVehicle* v = Driving();
  // Seeds whose first draw picks each of the three cues.
  std::vector<std::pair<unsigned, s32>> seeds;
  bool seen[3] = {};
  // The values of rand differ between C libraries, so the seeds are searched for at run time and
  // not written down. The loop ends as soon as one seed for each of the three cues is known.
  for (unsigned seed = 1; seed < 200000 && !(seen[0] && seen[1] && seen[2]); seed += 997) {
    std::srand(seed);
    // The draw is reduced to 15 bits and scaled to 0 to 1, so 0.2 gives cue 0, 0.5 cue 1 and 0.9
    // cue 2.
    const float r = static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
    const s32 cue = r < 0.33f ? 0 : r < 0.67f ? 1 : 2;
    if (!seen[cue]) seeds.push_back({seed, cue});
    seen[cue] = true;
  }
  ASSERT_EQ(seeds.size(), 3u);
  for (const auto& [seed, cue] : seeds) {
    KillSoundB();
    // Seeded right before the action, so that the horn's draw is the first one after the seed, as
    // it was in the search.
    std::srand(seed);
    Value(16);
    enemyVehicleRunAction(v);
    EXPECT_EQ(CueOf(v->soundB), cue) << seed;
    // The value is taken back once used; left at 16 it would ask for the horn again on the next
    // run.
    EXPECT_EQ(Brain()->passedValue, 0);
    // While that sound plays, another value 16 only clears the value.
    SoundEffectTaskRecord* playing = v->soundB;
    ASSERT_NE(playing, nullptr);
    Value(16);
    enemyVehicleRunAction(v);
    EXPECT_EQ(v->soundB, playing);
    EXPECT_EQ(Brain()->passedValue, 0);
  }
}

TEST_F(Kind11Test, AWaypointOfValue16SoundsTheHornOnceAsItIsPassed) {
  EnemyVehicle* v = Driving(StraightPath(2.0f, 16));
  int horns = 0;
  SoundEffectTaskRecord* last = v->soundB;
  for (int i = 0; i < 150; ++i) {
    Frame();
    const s32 cue = CueOf(v->soundB);
    if (v->soundB && v->soundB != last && cue >= 0 && cue <= 2) ++horns;
    last = v->soundB;
  }
  // Well past the waypoint at x 200, so there were frames after it in which a second horn could
  // have sounded.
  EXPECT_GT(r_->position.x, 220.0f);
  EXPECT_EQ(horns, 1);
}

TEST_F(Kind11Test, TheEndOfBusinessShowsTheMeshAndSettlesUntilAPointFindsGround) {
  // The second waypoint carries both a low speed and value 15, so the vehicle arrives slowly and
  // then coasts to its stop.
  EnemyVehicle* v = Driving({{{0, 0, 50}, 2.0f, 0}, {{60, 0, 50}, 0.5f, 15}, {{300, 0, 50}, 2.0f, 0}});
  ASSERT_TRUE(FramesUntil([&] { return (r_->flags & kVehicleStopped) != 0; }, 300));
  // An exact comparison is right here: coasting sets the speed to 0 when a braking step would pass
  // it.
  EXPECT_EQ(r_->speed, 0.0f);
  EXPECT_EQ(Brain()->haltHook, nullptr);
  Frames(2);
  EXPECT_NE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupPathDone, 0);
  EXPECT_TRUE(Registered(v->collisionMesh));
  EXPECT_FALSE(Registered(v->collisionModel));
  // The model is no longer registered, so a contact list kept from before would belong to an
  // earlier frame.
  EXPECT_EQ(v->modelContacts, nullptr);
  EXPECT_TRUE(r_->flags & kVehicleLanded);  // on the floor at once
  // Lifted off the ground, it settles again: the points fall without a bound until one finds the floor.
  r_->flags &= ~kVehicleLanded;
  v->groundA.y = v->groundB.y = v->groundHeightA = v->groundHeightB = 60.0f;
  v->fallA = v->fallB = 0.0f;
  v->contactsA = v->contactsB = nullptr;
  const float x = r_->position.x;
  int frames = 0;
  float fastest = 0.0f;
  while (!(r_->flags & kVehicleLanded) && frames < 100) {
    Frame();
    ++frames;
    // Falls are negative, so the minimum is the fastest. The landing frame is left out because its
    // fall speed no longer describes the free fall.
    if (!(r_->flags & kVehicleLanded)) fastest = std::fmin(fastest, v->fallA);
  }
  EXPECT_TRUE(r_->flags & kVehicleLanded);
  EXPECT_GT(frames, 10);
  EXPECT_LT(fastest, -kVehicleRiseLimit);  // no bound on the settling fall
  EXPECT_NEAR(v->groundHeightA, 0.0f, 0.01f);
  // Settling moves the body up and down only; the stopped record must not drift along its path.
  EXPECT_EQ(r_->position.x, x);
  Frames(5);
  EXPECT_NEAR(v->groundHeightA, 0.0f, 0.01f);
  EXPECT_TRUE(Registered(v->collisionMesh));
}

TEST_F(Kind11Test, TheNearDrawEntryIsAddedOnlyWithin500AndCountsAsALiveRecord) {
  // The pointer is to the counts themselves, so later reads through it see the current numbers.
  const s32* live = enemyLiveCounts();
  EnemyVehicle* v = Make(StraightPath());
  MovePlayer({0, 0, 50});
  Frame();  // not started yet
  EXPECT_EQ(live[11], 0);
  ASSERT_TRUE(FramesUntil([&] { return !(r_->flags & kVehicleNotStarted); }, 5));
  Frame();
  const struct {
    const char* what;
    u32 flags;
    float away;
    bool added;
  } cases[] = {
      {"near", 0, 100.0f, true},
      {"beyond 500", 0, 600.0f, false},
      {"ended its business", kVehicleStopped, 100.0f, false},
      {"not started", kVehicleNotStarted, 100.0f, false},
  };
  // The first row is the running record as it is; the others change one condition each, the
  // distance or one flag.
  const u32 running = r_->flags;
  for (const auto& c : cases) {
    r_->flags = running | c.flags;
    MovePlayer({r_->position.x + c.away, 0, 50});
    // Entries added by earlier rows have not been released, so the count is compared with its
    // value just before the call and not with 0.
    const s32 before = live[11];
    // The exec is called directly, outside a frame, so that at most one entry is added between the
    // two readings.
    enemyVehicleExec(&v->task);
    EXPECT_EQ(live[11], before + (c.added ? 1 : 0)) << c.what;
  }
  r_->flags = running;
  // The entry on its own: up while it exists, down on its release.
  std::vector<u8> bytes(sizeof(EnemyVehicleEntry), 0);
  auto* entry = reinterpret_cast<DisplayEntry*>(bytes.data());
  const s32 before = live[11];
  enemyVehicleEntryInit(&v->task, entry);
  EXPECT_EQ(live[11], before + 1);
  enemyVehicleEntryRelease(entry);
  EXPECT_EQ(live[11], before);
}

TEST_F(Kind11Test, TheEntryKeepsTheBodySetPartAndFallingPartAsIndexes) {
  EnemyVehicle* v = Driving();
  // State 2 brings in the alternate body and the falling part; running until pieceFrame reaches 1
  // makes sure that the part has its point as well.
  Enter(2);
  while (v->pieceFrame < 1.0f) enemyVehicleMotionUpdate(v);
  // Written after the controller has run, because it sets the part and its motion itself. The
  // values differ from one another so that mixed-up fields in the entry would show.
  v->partTree = enemyKind11PartTree(1);
  v->partMotion = enemyKind11PartMotion(1);
  v->partFrame = 3.0f;
  v->pitch = 0x123;
  v->roll = -0x45;
  std::vector<u8> bytes(sizeof(EnemyVehicleEntry), 0);
  auto* entry = reinterpret_cast<DisplayEntry*>(bytes.data());
  enemyVehicleEntryInit(&v->task, entry);
  const auto* e = reinterpret_cast<const EnemyVehicleEntry*>(entry);
  EXPECT_EQ(e->bodySet, 1);
  EXPECT_EQ(e->partTree, 1);
  EXPECT_EQ(e->partMotion, 1);
  EXPECT_EQ(e->mainMotion, 0);
  EXPECT_EQ(e->overlay, v->overlayMotion ? 1 : 0);  // the stop keeps the overlay it found
  EXPECT_EQ(e->pieceShown, 1);
  EXPECT_FLOAT_EQ(e->mainFrame, v->frameA);
  EXPECT_FLOAT_EQ(e->partFrame, 3.0f);
  EXPECT_FLOAT_EQ(e->pieceFrame, v->pieceFrame);
  EXPECT_FLOAT_EQ(e->piecePoint.y, v->piecePoint.y);
  EXPECT_EQ(e->pitch, 0x123);
  EXPECT_EQ(e->roll, -0x45);
  enemyVehicleEntryDraw(entry);
  // Each init here is paired with a release, so the live count ends where it began.
  enemyVehicleEntryRelease(entry);
  // Driving: the main set with the wheel overlay, no falling part.
  Enter(13);
  // The main body and the absence of a falling part are put back by hand before the update, as the
  // stop above replaced them.
  v->bodyTree = enemyKind11BodyTree(0);
  v->pieceMotion = nullptr;
  enemyVehicleMotionUpdate(v);
  // The same storage is filled a second time, so an index left over from the first record, such as
  // partMotion 1, would show as a wrong value.
  enemyVehicleEntryInit(&v->task, entry);
  EXPECT_EQ(e->bodySet, 0);
  EXPECT_EQ(e->mainMotion, 11);
  EXPECT_EQ(e->overlay, 1);
  EXPECT_EQ(e->partTree, 2);
  // Part 2 has no motion while driving; a missing motion is recorded as this marker, since 0 would
  // name the first one.
  EXPECT_EQ(e->partMotion, kKind11EntryNone);
  EXPECT_EQ(e->pieceShown, 0);
  enemyVehicleEntryRelease(entry);
}

TEST_F(Kind11Test, BeyondTheFadeTheDisplayHidesTheRecordAndEndsARetiringOne) {
  EnemyVehicle* v = Driving();
  const struct {
    float depth;
    u32 flags;
    // Retiring does not end the record while it is in view: at depth 50 it stays, at 2000 it is
    // hidden, and it is finished only if it was also retiring.
    bool hidden, finished;
  } cases[] = {{50.0f, kEnemyRetire, false, false}, {2000.0f, 0, true, false}, {2000.0f, kEnemyRetire, true, true}};
  const u32 running = r_->flags & ~(kEnemyRetire | kEnemyFinished | kVehicleHidden);
  for (const auto& c : cases) {
    r_->flags = running | c.flags;
    kpPushMatrix(nullptr);
    // From the unit matrix the translation alone decides the depth. The push and pop around it
    // keep the stage's own matrix for the next row.
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, c.depth);
    enemyVehicleDisplay(&v->task);
    kpPopMatrix(1);
    EXPECT_EQ((r_->flags & kVehicleHidden) != 0, c.hidden) << c.depth;
    EXPECT_EQ((r_->flags & kEnemyFinished) != 0, c.finished) << c.depth;
  }
}

TEST_F(Kind11Test, ThePreHookFollowsTheProbePassingWallsOverOrFallsToTheLeadPoint) {
  EnemyVehicle* v = Driving();
  // Only a triangle to fill the contact; its shape is not the surface meant, since the normal is
  // passed separately.
  const Point3 tri[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  // With a wall at x 101 and ground at (102, 0.5) the record ends at x 101 and height 0.5: held
  // back by the wall, yet still on the ground. Without ground it goes to the lead point (110, 4),
  // wall or not.
  const struct {
    const char* what;
    bool wall, ground;
    bool blocked, airborne;
    float x, y;  // the record's place after the hook
  } cases[] = {
      {"a wall, then the ground", true, true, true, false, 101.0f, 0.5f},
      {"the ground", false, true, false, false, 102.0f, 0.5f},
      {"a wall alone", true, false, true, true, 110.0f, 4.0f},
      {"nothing", false, false, false, true, 110.0f, 4.0f},
  };
  for (const auto& c : cases) {
    r_->flags &= ~(kVehicleAirborne | kVehicleBlocked);
    r_->position = {100, 0, 50};
    r_->speed = 2.0f;
    r_->fallSpeed = 0.0f;
    Brain()->leadPoint = {110, 4, 50};
    // Started at 2 so that both outcomes can be told apart: one more airborne frame makes it 3,
    // ground makes it 0.
    Brain()->hookCounter = 2;
    Brain()->displacement = {};
    kit::ContactListWriter w;
    // The first argument separates the two, 1 for a wall and 0 for ground. The wall is nearer, at
    // distance 1 against 2, so the hook has to look past the first contact to find the ground.
    if (c.wall) w.Segment(1, 1.0f, {101, 2, 50}, tri, {-1, 0, 0});
    if (c.ground) w.Segment(0, 2.0f, {102, 0.5f, 50}, tri, {0, 1, 0});
    v->probeContacts = w.Head();
    v->modelContacts = nullptr;
    enemyVehiclePreHook(Brain());
    EXPECT_EQ((r_->flags & kVehicleBlocked) != 0, c.blocked) << c.what;
    EXPECT_EQ((r_->flags & kVehicleAirborne) != 0, c.airborne) << c.what;
    EXPECT_FLOAT_EQ(r_->position.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(r_->position.y, c.y) << c.what;
    if (c.airborne) {
      EXPECT_EQ(Brain()->hookCounter, 3) << c.what;
      // In the air the fall speed is the step to the lead point's height, 4 from 0, less gravity,
      // and held to the rise limit.
      EXPECT_FLOAT_EQ(r_->fallSpeed, std::fmin(4.0f - 0.0f - kKind11Params.gravity, kVehicleRiseLimit)) << c.what;
    } else {
      EXPECT_EQ(Brain()->hookCounter, 0) << c.what;
      // On the ground it is the height gained in this step, from 0 to 0.5.
      EXPECT_FLOAT_EQ(r_->fallSpeed, 0.5f) << c.what;
      EXPECT_FLOAT_EQ(Brain()->displacement.y, 1.0f) << c.what;  // the ground's normal
    }
  }
}

TEST_F(Kind11Test, ThePostHookProbesToTheLeadPointAndAlongTheWallNormalWhenBlocked) {
  EnemyVehicle* v = Driving();
  const struct {
    const char* what;
    u32 flags;
    float speed;
    // On the ground the probe runs from 3 above the record to 1 below the lead point, (100, 3) to
    // (102, -1). Blocked, it follows the wall's normal (-1, 0, 0) instead: from 3 out at x 97 to 1
    // past the lead point at x 103.
    Point3 start, end;  // relative to the record and to the lead point
    bool registered;
  } cases[] = {
      {"on the ground", 0, 2.0f, {0, 3, 0}, {0, -1, 0}, true},
      {"blocked", kVehicleBlocked, 2.0f, {-3, 0, 0}, {1, 0, 0}, true},
      {"standing", 0, 0.0f, {}, {}, false},
  };
  const u32 running = r_->flags & ~(kVehicleAirborne | kVehicleBlocked);
  for (const auto& c : cases) {
    r_->flags = running | c.flags;
    r_->speed = c.speed;
    r_->fallSpeed = 0.0f;
    r_->position = {100, 0, 50};
    Brain()->leadPoint = {102, 0, 50};
    // While blocked, the displacement holds the wall's normal, which gives the probe its
    // direction.
    Brain()->displacement = {-1, 0, 0};
    kit::ContactListWriter w;
    const Point3 tri[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    w.Segment(0, 1.0f, {100, 0, 50}, tri, {0, 1, 0});
    v->probeContacts = w.Head();
    // Empties the lists, so that a segment found afterwards was registered by the hook and not by
    // the last frame.
    collisionResetFrame();
    enemyVehiclePostHook(Brain());
    bool found = false;
    for (s32 i = 0; i < collisionState.segments.size(); ++i)
      found |= collisionState.segments.at(i).collider == v->probe;
    EXPECT_EQ(found, c.registered) << c.what;
    if (!c.registered) {
      // A probe that is not registered gets no new contacts, so the old list must be dropped and
      // not read in a later frame. Its line is left as it was, hence the continue.
      EXPECT_EQ(v->probeContacts, nullptr) << c.what;
      continue;
    }
    EXPECT_NEAR(v->probe->line.point.x, 100 + c.start.x, 1e-4) << c.what;
    EXPECT_NEAR(v->probe->line.point.y, c.start.y, 1e-4) << c.what;
    EXPECT_NEAR(v->probe->end.x, 102 + c.end.x, 1e-4) << c.what;
    EXPECT_NEAR(v->probe->end.y, c.end.y, 1e-4) << c.what;
  }
}

TEST_F(Kind11Test, TheGroundPointsTiltTheBodyTowardTheGroundTheyTouch) {
  // Under the matrix the exec builds, the point on the higher ground and the nose over lower rear points
  // come out higher.
  const struct {
    const char* what;
    float ground[2];  // heights under point A (body -x) and point B (+x)
    bool aHigher;
    bool noseUp;
  } cases[] = {
      {"A higher", {2.0f, 0.0f}, true, false},
      {"B higher", {0.0f, 2.0f}, false, false},
      {"both lower: the nose up", {-3.0f, -3.0f}, false, true},
      {"both higher: the nose down", {3.0f, 3.0f}, false, false},
  };
  EnemyVehicle* v = Driving();
  for (const auto& c : cases) {
    InState(13);
    v->pitch = v->roll = 0;
    r_->speed = 2.0f;
    kit::ContactListWriter w[2];
    const Point3 tri[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Copied before the step, which moves the points; the contacts have to lie under where the
    // points are now.
    const Point3 at[2] = {v->groundA, v->groundB};
    for (int i = 0; i < 2; ++i) w[i].Segment(0, 1.0f, {at[i].x, c.ground[i], at[i].z}, tri, {0, 1, 0});
    v->contactsA = w[0].Head();
    v->contactsB = w[1].Head();
    enemyVehicleGroundStep(v);
    Matrix44 m;
    kpUnitMatrix(&m);
    kpTranslate(&m, r_->position.x, r_->position.y, r_->position.z);
    kpRotateY(&m, v->yaw);
    kpRotateX(&m, -v->pitch);
    kpRotateZ(&m, -v->roll);
    Point3 p[2], front, back;
    // The rear points are carried through the matrix and their heights compared, so a wrong sign
    // in pitch or roll shows as the wrong side being up, without any angle being written down.
    for (int i = 0; i < 2; ++i) kpCalcPoint(&m, &kKind11RearPoints[i], &p[i]);
    const Point3 ahead{0, 0, 10}, behind{0, 0, -10};
    kpCalcPoint(&m, &ahead, &front);
    kpCalcPoint(&m, &behind, &back);
    EXPECT_EQ(p[0].y > p[1].y + 0.5f, c.aHigher) << c.what;
    EXPECT_EQ(front.y > back.y + 0.5f, c.noseUp) << c.what;
    EXPECT_FLOAT_EQ(v->groundHeightA, c.ground[0]) << c.what;
    // The contact writers end with this pass of the loop, so the pointers into their lists must
    // not outlive it.
    v->contactsA = v->contactsB = nullptr;
  }
}

TEST_F(Kind11Test, AFarSlowWaypointPlansSaturatedFramesWithItsBrakingFrames) {
  // The fuzz input: a waypoint 1.6e29 away at a speed of 1e-43, met faster than that.
  const std::vector<unsigned char> input = kit::FuzzRegression("vehicle11_path", "far-slow-waypoint-frames-overflow");
  ASSERT_GE(input.size(), 2 + 5 * sizeof(PathWaypoint));
  const std::vector<PathWaypoint> path = PathOf(input, 5);
  // Confirms that the stored input still holds the huge distance; with an ordinary path the checks
  // below would pass without testing anything.
  ASSERT_GT(path[3].position.z, 1e28f);
  EnemyVehicle* v = Make(path);
  Frames(3);
  // The far waypoint is made the current one by hand, since no run would reach it.
  Brain()->waypointIndex = 3;
  r_->speed = 2.0f;
  Brain()->brakingDistance = 10.0f;
  Brain()->brakingFrames = 13;
  enemyPathBrainFramesPlan(Brain());
  // The travel time alone is beyond an s32, and adding the 13 braking frames to the largest value
  // would wrap to a negative count. The plan must stay at the largest value.
  EXPECT_EQ(Brain()->framesToGo, 0x7FFFFFFF);
  // The whole run goes on without a negative plan.
  Brain()->waypointIndex = 0;
  for (int i = 0; i < 300; ++i) {
    Frame();
    ASSERT_GE(Brain()->framesToGo, 0) << i;
  }
  (void)v;
}

TEST_F(Kind11Test, GroundPointContactsLastOnlyForTheFrameTheirProbesWereRegistered) {
  // In the stop states 4 to 8, and standing at the end of business, the point probes are not registered:
  // what they found before is freed by the collision pass and must not be read later.
  EnemyVehicle* v = Driving();
  ASSERT_NE(v->contactsA, nullptr);  // on the floor
  const struct {
    const char* what;
    s32 state;
    u32 flags;
  } cases[] = {{"stop state 5", 5, 0}, {"landed at the end of business", 16, kVehicleStopped | kVehicleLanded}};
  for (const auto& c : cases) {
    InState(13);
    // An ordinary driving frame first, so that there are contacts which the next frame has to
    // drop.
    Frame();
    ASSERT_NE(v->contactsA, nullptr) << c.what;
    InState(c.state);
    r_->flags |= c.flags;
    Frame();
    EXPECT_EQ(v->contactsA, nullptr) << c.what;
    EXPECT_EQ(v->contactsB, nullptr) << c.what;
    // The flags are undone so that the next row can drive again and find the floor.
    r_->flags &= ~c.flags;
  }
  // The fuzz input that read them: a run that ends its business off the floor's end.
  const std::vector<unsigned char> input =
      kit::FuzzRegression("vehicle11_path", "ground-point-contacts-of-an-unregistered-frame");
  ASSERT_GE(input.size(), 2 + 5 * sizeof(PathWaypoint));
  // This replaces the record and the vehicle; the frames below run with the new one.
  Make(PathOf(input, 5));
  MovePlayer(r_->position);
  bool ended = false;
  for (int i = 0; i < 300; ++i) {
    Frame();
    ended |= (r_->flags & kVehicleStopped) != 0;
  }
  // Without the end of business the run would not have reached the frames in question.
  EXPECT_TRUE(ended);
}

// ---- The motion controller.

TEST_F(Kind11Test, TheTurnForEachActionValue) {
  Make(StraightPath());
  // Odd values turn by a growing yaw and the even value after each mirrors it: 0x2000 is 45
  // degrees and 0xE000 is 0x10000 - 0x2000. The end frame grows with the angle, from 10 at 45
  // degrees to 21 at 135. Values 9 and 10 turn like 7 and 8; 0 and 11 do not turn.
  const struct {
    s32 value;
    s32 angle;
    float endFrame;
  } cases[] = {{1, 0x2000, 10.0f}, {2, 0xE000, 10.0f},  {3, 0x3000, 13.0f}, {4, 0xD000, 13.0f},
               {5, 0x4000, 16.0f}, {6, 0xC000, 16.0f},  {7, 0x6000, 21.0f}, {8, 0xA000, 21.0f},
               {9, 0x6000, 21.0f}, {10, 0xA000, 21.0f}, {0, 0, 0.0f},       {11, 0, 0.0f}};
  for (const auto& c : cases) {
    Value(c.value);
    const EnemyVehicleTurn t = enemyVehicleTurnForAction(v_);
    EXPECT_EQ(t.angle, c.angle) << c.value;
    EXPECT_FLOAT_EQ(t.endFrame, c.endFrame) << c.value;
  }
}

TEST_F(Kind11Test, ATurnBegunWithAValueOutside1To10TurnsBy0AndEndsAtFrame0) {
  EnemyVehicle* v = Driving();
  // A marker or waypoint can change the value before the turn starts, so entry must cope with one
  // that has no turn. With end frame 0 the motion stays on its first frame through the five
  // updates.
  Value(13);
  Enter(14);
  const s32 yaw = v->yaw;
  for (int i = 0; i < 5; ++i) enemyVehicleMotionUpdate(v);
  EXPECT_EQ(v->turnAngle, 0);
  EXPECT_FLOAT_EQ(v->endFrame, 0.0f);
  EXPECT_FLOAT_EQ(v->frameA, 0.0f);
  EXPECT_EQ(v->savedAction, 13);
  EXPECT_EQ(v->partTree, enemyKind11PartTree(0));
  EXPECT_EQ(v->partMotion, enemyKind11PartMotion(0));
  EXPECT_EQ(CueOf(v->soundB), 6);
  (void)yaw;
}

TEST_F(Kind11Test, TheAlternateBodyAndTheFallingPartStartAtTheTabledFrames) {
  const struct {
    s32 state;
    s32 frame;
  } cases[] = {{2, 9}, {4, 1}, {5, 30}, {6, 30}, {7, 23}, {8, 23}};
  EnemyVehicle* v = Driving();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // The previous row left the alternate trees and a falling part behind; unless they are put
    // back, the loop below would end at once.
    v->bodyTree = enemyKind11BodyTree(0);
    v->secondTree = enemyKind11BodyTree(1);
    v->pieceMotion = nullptr;
    r_->flags &= ~kVehicleStopped;
    Enter(c.state);
    int updates = 0;
    // The cap of 60 lies above the latest tabled frame, 30, so a state that never swaps the body
    // fails the checks instead of hanging.
    while (v->bodyTree == enemyKind11BodyTree(0) && updates < 60) {
      enemyVehicleMotionUpdate(v);
      ++updates;
      if (v->bodyTree == enemyKind11BodyTree(0)) {
        // The part must not appear while the main body, which still includes it, is drawn.
        ASSERT_EQ(v->pieceMotion, nullptr);
      }
    }
    EXPECT_EQ(enemyVehicleFrame(v->frameA), c.frame);
    EXPECT_EQ(v->bodyTree, enemyKind11BodyTree(2));
    EXPECT_EQ(v->secondTree, enemyKind11BodyTree(3));
    EXPECT_EQ(v->textureList, enemyKind11TextureList(kKind11AlternateTextures));
    EXPECT_EQ(v->pieceMotion, enemyKind11PieceMotion());
    EXPECT_TRUE(r_->flags & kVehicleStopAnimation);
    // Its point is taken at its first frame from track 0 of the main motion.
    enemyVehicleMotionUpdate(v);
    const s32 k = enemyVehicleFrame(v->frameA);
    // Along x and z the part starts where track 0 has the body at that frame; its height is its
    // own, one fall step of 0.9259259 below 0.
    EXPECT_FLOAT_EQ(v->piecePoint.x, kit::Vehicle11Track0(k).x);
    EXPECT_FLOAT_EQ(v->piecePoint.z, kit::Vehicle11Track0(k).z);
    EXPECT_NEAR(v->piecePoint.y, -0.9259259f, 1e-5);
  }
}

TEST_F(Kind11Test, TheFallingPartIsDroppedOnceBelow30) {
  EnemyVehicle* v = Driving();
  v->piecePoint.y = -40.0f;  // where a part dropped before left it: the new one still falls from 0
  Enter(4);
  // The first fall is taken within this wait, so the height read below is already one step down.
  ASSERT_TRUE(FramesUntil([&] { return v->pieceFrame >= 1.0f; }, 10));
  ASSERT_NE(v->pieceMotion, nullptr);
  float y = v->piecePoint.y;
  int frames = 0;
  // After 32 falls the part is at about -29.63 and still shown; the 33rd takes it to about -30.56,
  // below the limit, and drops it. The cap only guards against a part that would not end.
  while (v->pieceMotion && frames < 100) {
    enemyVehicleMotionUpdate(v);
    ++frames;
    if (v->pieceMotion) {
      EXPECT_NEAR(v->piecePoint.y, y - 0.9259259f, 1e-4);
      EXPECT_GE(v->piecePoint.y, -30.0f);
      // The part's motion stops at frame 9 while the fall goes on, so the last pose is held on the
      // way down.
      EXPECT_LE(v->pieceFrame, 9.0f);
      y = v->piecePoint.y;
    }
  }
  EXPECT_EQ(v->pieceMotion, nullptr);
  EXPECT_LT(v->piecePoint.y, -30.0f);
  EXPECT_EQ(frames, 32);  // 33 falls of 0.9259259 from 0, the first already taken
}

TEST_F(Kind11Test, State16DoesNothingAfterItsFirstFrame) {
  EnemyVehicle* v = Driving();
  // An unusual frame, so that frameA being 7 shows the motion was taken over where the driving had
  // left it.
  v->driveFrame = 7.0f;
  r_->flags &= ~kVehicleStopped;
  Enter(16);
  enemyVehicleMotionUpdate(v);
  EXPECT_EQ(v->motionA, enemyKind11BodyMotion(11));
  EXPECT_FLOAT_EQ(v->frameA, 7.0f);
  EXPECT_TRUE(r_->flags & kVehicleStopped);
  EXPECT_EQ(CueOf(v->soundA), 4);
  SoundEffectTaskRecord* sound = v->soundA;
  for (int i = 0; i < 10; ++i) {
    enemyVehicleMotionUpdate(v);
    ASSERT_FLOAT_EQ(v->frameA, 7.0f);
    ASSERT_FLOAT_EQ(v->driveFrame, 7.0f);
    // The sound may run out by itself during these updates, but no other may take its place.
    ASSERT_TRUE(v->soundA == sound || v->soundA == nullptr);
  }
  EXPECT_EQ(v->motionState, 16);
}

TEST_F(Kind11Test, InState4ASoundFrameHeldAtTheClampedEndPlaysOnce) {
  kit::Vehicle11BlockSpec spec;
  spec.bodyFrames[2] = 19;  // frames 0..18: the sound frame 18 is its last
  EnemyVehicle* v = Driving(StraightPath(), spec);
  r_->flags &= ~kVehicleStopped;
  Enter(4);
  int plays = 0;
  SoundEffectTaskRecord* last = v->soundA;
  // Forty updates are about twice the motion's length, so the vehicle spends many of them held on
  // the last frame, where the sound frame would match again each time.
  for (int i = 0; i < 40; ++i) {
    enemyVehicleMotionUpdate(v);
    if (v->soundA && v->soundA != last) ++plays;
    last = v->soundA;
  }
  EXPECT_EQ(plays, 2);  // frames 1 and 18
  EXPECT_TRUE(r_->flags & kVehicleStopped);
  EXPECT_GE(v->frameA, 18.0f);
}

TEST_F(Kind11Test, State11BlendsTheDrawnYawTowardTheRecordsOverMotion9) {
  kit::Vehicle11BlockSpec spec;
  // Ten frames make the blend rise by a tenth per update, the step checked below.
  spec.bodyFrames[9] = 10;
  EnemyVehicle* v = Driving(StraightPath(), spec);
  v->turnAngle = 0x1000;
  v->yaw = 0;
  r_->angles[1] = 0x3000;
  Enter(11);
  enemyVehicleMotionUpdate(v);
  EXPECT_EQ(v->yaw, 0x1000);  // the turn angle on entry
  EXPECT_FLOAT_EQ(v->yawBlend, 0.0f);
  s32 previous = v->yaw;
  for (int i = 1; i <= 8; ++i) {
    enemyVehicleMotionUpdate(v);
    EXPECT_NEAR(v->yawBlend, 0.1f * static_cast<float>(i), 1e-5) << i;
    // The yaw may only close in on the record's 0x3000; going back or past it would be visible as
    // a jerk.
    EXPECT_GE(v->yaw, previous) << i;
    EXPECT_LE(v->yaw, 0x3000) << i;
    previous = v->yaw;
  }
  // A straight blend from 0x1000 would be at 0x2999 when the factor is 0.8, outside this
  // tolerance. The yaw is nearer because each update blends from the yaw drawn before it, so the
  // remaining gap shrinks by 0.9, then 0.8, and so on.
  EXPECT_NEAR(v->yaw, 0x3000, 0x300);
  ASSERT_TRUE(FramesUntil([&] { return v->motionState == 13; }, 5));
}

}  // namespace

namespace {

// The replay draw of a near-draw entry on the recording queue: the body set, the part and the falling part
// it recorded as indexes come back as the kind's trees.
class Kind11EntryDrawTest : public enemytest::EntryDrawTest {
 protected:
  // No kind is loaded here; the drawing needs only the relocated trees and motions, so the block
  // is written straight to offset 0.
  void SetUp() override {
    EntryDrawTest::SetUp();
    enemyKind11SlotsReset();
    kit::WriteVehicle11Block(0);
  }
  void TearDown() override {
    enemyKind11SlotsReset();
    EntryDrawTest::TearDown();
  }
};

TEST_F(Kind11EntryDrawTest, TheAlternateBodyAndTheFallingPartReachTheQueue) {
  // The four strips have different lengths, so the sizes found in the queue tell which model was
  // drawn. They are held here because the trees keep plain pointers to their models.
  const auto main = Strip(5), alternate = Strip(3), piece = Strip(4), part = Strip(6);
  enemyKind11BodyTree(0)->model = const_cast<ChunkModel*>(main->model());
  enemyKind11BodyTree(2)->model = const_cast<ChunkModel*>(alternate->model());
  enemyKind11PieceTree()->model = const_cast<ChunkModel*>(piece->model());
  enemyKind11PartTree(1)->model = const_cast<ChunkModel*>(part->model());
  std::vector<u8> bytes(sizeof(EnemyVehicleEntry), 0);
  auto* e = reinterpret_cast<EnemyVehicleEntry*>(bytes.data());
  // The entry is filled by hand and not from a vehicle, so the draw has nothing but the recorded
  // indexes to work from.
  e->mainMotion = 2;
  e->mainFrame = 3.0f;
  e->overlay = 1;
  e->partTree = kKind11EntryNone;
  e->partMotion = kKind11EntryNone;
  e->bodySet = 1;
  e->pieceShown = 1;
  e->pieceFrame = 2.0f;
  e->piecePoint = {0.0f, -3.0f, 0.0f};
  // In front of the view; the matrix stays in place for both draws that follow.
  kpTranslate(nullptr, 0.0f, 0.0f, 100.0f);
  // Size 3 is the alternate body and 4 the falling part. The main body's 5 and the part's 6 must
  // be missing.
  EXPECT_EQ(Sizes(Drawn([&] { enemyVehicleEntryDraw(&e->header); })), (std::vector<size_t>{3, 4}));
  // The main set with a part, no falling part.
  e->bodySet = 0;
  e->pieceShown = 0;
  e->partTree = 1;
  e->partMotion = 1;
  EXPECT_EQ(Sizes(Drawn([&] { enemyVehicleEntryDraw(&e->header); })), (std::vector<size_t>{5, 6}));
  // Behind the view nothing is drawn.
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, 0.0f, 0.0f, -100.0f);
  EXPECT_TRUE(Drawn([&] { enemyVehicleEntryDraw(&e->header); }).empty());
  kpUnitMatrix(nullptr);
}

}  // namespace
