/*
 * Turns small index numbers into pointers inside the loaded game data and sets the player at an
 * event's pose. Stage resources go through a table of offsets from the common block, used once
 * that block counts as loaded, while character models, textures and motions come from the
 * play-data lookups by character number. The forms ending in Selected take that number from the
 * flow task and then call the plain forms. A rejected index leaves the caller's out pointers as
 * they were, so a caller that tests them must set them first.
 */
#include "SRCGAME/stageplay/objectResource.h"

#include "HOST/base/memory.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaMotionData.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stageplay/timeHud.h"

namespace {

constexpr u32 kNone = 0;

// Offsets into the common data block of each resource's model and value (0: none).
struct ResourceOffsets {
  u32 model;
  u32 value;
};
// The row number is the resource number used by callers (the pick-up pop-ups ask for 10, 18 and
// 40), so rows must keep their places. Rows 20 to 27 share one model and rows 28 to 35 another,
// all without a value.
constexpr ResourceOffsets kResources[kObjectResources] = {
    {0x03D2C, 0x0B1C8}, {0x09A14, 0x0B8E8}, {0x0A6A0, 0x0C4F8}, {0x06274, kNone},   {0x0649C, kNone},
    {0x066C4, kNone},   {0x017D8, 0x0AD08}, {0x06E14, 0x0B500}, {0x01AEC, 0x0ADD0}, {0x0283C, 0x0AE98},
    {0x03288, 0x0AF60}, {0x02D68, 0x0B028}, {0x0739C, 0x0B5C8}, {0x0753C, 0x0B690}, {0x0604C, 0x0EFC8},
    {0x03878, 0x0B990}, {0x0A058, 0x0C9F0}, {0x07140, 0x0D558}, {0x0200C, 0x0D620}, {0x071FC, 0x0D7B0},
    {0x05A04, kNone},   {0x05A04, kNone},   {0x05A04, kNone},   {0x05A04, kNone},   {0x05A04, kNone},
    {0x05A04, kNone},   {0x05A04, kNone},   {0x05A04, kNone},   {0x05ABC, kNone},   {0x05ABC, kNone},
    {0x05ABC, kNone},   {0x05ABC, kNone},   {0x05ABC, kNone},   {0x05ABC, kNone},   {0x05ABC, kNone},
    {0x05ABC, kNone},   {0x0A374, 0x0E318}, {0x0A7D4, 0x0EE70}, {0x044E4, 0x0F8F4}, {0x0832C, 0x104F4},
    {0x0251C, 0x0D6E8}, {0x16654, 0x16680},
};

// The block counts as loaded once its header names a pointer table inside the image.
bool CommonBlockLoaded() {
  // The count is tested before the cast: a negative one would turn into a huge unsigned size. The
  // table is measured as count words of 4 bytes, so a count of 10 needs 40 bytes inside the image.
  const CommonBlockHeader* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  return header->count > 0 && imageRecord(header->table, u64(header->count) * 4);
}

void* InCommonBlock(u32 offset) {
  // Offset 0 is where the block's own header lies, so no model or value can sit there and 0 is
  // free to mean none.
  if (offset == kNone) return nullptr;
  return ImagePtr<void>(kCommonBlockAddress + offset);
}

s32 SelectedCharacter() {
  const auto* flow = reinterpret_cast<const FlowTaskRecord*>(taskGet(kTaskIdFlow));
  return flow ? flow->selection[0] : -1;
}

}  // namespace

void objectResourceGet(s32 n, ObjectNode** model, void** entry, void** value) {
  if (n < 0 || n >= kObjectResources) return;
  const bool loaded = CommonBlockLoaded();
  if (model) *model = loaded ? static_cast<ObjectNode*>(InCommonBlock(kResources[n].model)) : nullptr;
  if (entry) *entry = loaded ? commonDataEntry(n) : nullptr;
  if (value) *value = loaded ? InCommonBlock(kResources[n].value) : nullptr;
}

void charaResourceGet(s32 character, s32 variant, ObjectNode** model, ObjectNode** shadow, TextureList** textures) {
  // Tested before any write, so an unknown variant leaves the shadow alone too, although the
  // shadow does not depend on the variant.
  if (variant != 0 && variant != 1) return;
  if (model) *model = variant == 0 ? playDataModel(character) : static_cast<ObjectNode*>(playDataSlot7(character));
  if (shadow) *shadow = static_cast<ObjectNode*>(playDataSlot15(character));
  if (textures) *textures = variant == 0 ? playTexList(character) : playTexSlot7(character);
}

void charaResourceGetSelected(s32 variant, ObjectNode** model, ObjectNode** shadow, TextureList** textures) {
  const s32 character = SelectedCharacter();
  // SelectedCharacter answers -1 without the flow task, but a flow whose selection is negative
  // looks the same. The second test tells them apart: with the flow present, even a negative
  // number is passed on.
  if (character >= 0 || taskGet(kTaskIdFlow)) charaResourceGet(character, variant, model, shadow, textures);
}

void charaActionMotion(s32 character, s32 action, ZbMotion** motion) {
  if (action < 0 || action >= kMotionRowCount) return;
  // Two steps: the action picks a row of the motion table, and the row's number picks a pointer in
  // the character's list. A row naming 12 gives list[12]. The list brings no length, so the slot
  // is checked against the image before it is read.
  const s32 n = charaMotionTable[action].motion;
  auto* const* list = static_cast<ZbMotion* const*>(playDataSlot23(character));
  if (n < 0 || list == nullptr || !imageRecord(list + n, sizeof(void*))) return;
  if (motion) *motion = list[n];
}

void charaActionMotionSelected(s32 action, ZbMotion** motion) {
  if (taskGet(kTaskIdFlow)) charaActionMotion(SelectedCharacter(), action, motion);
}

void eventPlacePlayer(const Point3* position, const s32* rotation, const ZbMotion* motion, float frame, float speed) {
  auto* player = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  if (player == nullptr) return;
  // The rotation is applied to a unit up and a unit forward vector, and the three start angles are
  // then read back from where these point. Both are turned in place, inside the block that holds
  // the matrix level.
  Vector3 u{0.0f, 1.0f, 0.0f};
  Vector3 f{0.0f, 0.0f, 1.0f};
  {
    ScopedMatrix level(true);
    rotateMatrixVec(rotation);
    calcVector(&u, &u);
    calcVector(&f, &f);
  }
  SkaterStartRecord start{};
  start.kind = player->kind;
  start.speed = speed;
  start.position = *position;
  start.angleX = -calcAngle2D(-u.z, u.y);
  start.heading = calcAngle2D(-f.x, -f.z);
  // The sideways part of the up vector against its length in the y-z plane, so the lean comes out
  // apart from the tilt already taken into angleX.
  start.angleZ = calcAngle2D(-u.x, mathSqrt(u.y * u.y + u.z * u.z));
  SkaterSpawnRecord spawn{};
  // The spawn record holds the address of a local, so both records are valid only until this
  // function returns.
  spawn.start = &start;
  spawn.controllerId = kTaskIdPlayer;
  // The placing finds the character by this id.
  spawn.charaId = kTaskIdPlayer;
  // The pose goes into the current, the from and the drawn work alike, as the works are made.
  if (motion != nullptr)
    for (s32 i = kWorkCurrent; i <= kWorkOutput; ++i)
      if (player->workMotions[i] != nullptr)
        zbMotionWorkCopyFrame(player->models.mainModel, player->workMotions[i], 0, motion, static_cast<s32>(frame));
  charaPlaceAtStart(&spawn, 1);
  timeHoldWord = 0;
}

CharaRecord* eventCameraSetShot(const CameraShotRecord* shot) { return cameraSetShot(shot); }
