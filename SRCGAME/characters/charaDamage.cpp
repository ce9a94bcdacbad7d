#include "SRCGAME/characters/charaDamage.h"

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/framework/sceneRecord.h"

namespace {
constexpr s32 kSceneNoDamage = 0x2;
}

void charaTakeDamage(CharaRecord* chara, s32 amount, s32 withVoice) {
  charaComboReset(chara);
  if (!(sceneRecordFlags() & kSceneNoDamage)) chara->health -= amount;
  if (withVoice) charaPlayVoice(chara);
  if (chara->health > 0) {
    chara->invulnerableTimer = chara->moveParams->i(kMoveInvulnerableFrames);
  } else {
    chara->health = 0;
    chara->defeated = 1;
  }
}

// Not yet built: the contact handler and its reactions. Nothing touches the skater and no reaction takes
// a frame.
s32 charaContact(CharaRecord*, s32* direction, float* strength, s32) {
  if (direction) *direction = 0;
  if (strength) *strength = 0.0f;
  return 0;
}
s32 charaReactComputer(CharaRecord*, s32, float) { return 0; }
s32 charaReactHit(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode5(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode6(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode7(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode8(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode9(CharaRecord*, s32, float) { return 0; }
s32 charaReactPush(CharaRecord*, s32, float) { return 0; }
s32 charaReactComputerB(CharaRecord*, s32, float) { return 0; }
s32 charaReactHitB(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode5B(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode6B(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode7B(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode8B(CharaRecord*, s32, float) { return 0; }
s32 charaReactCode9B(CharaRecord*, s32, float) { return 0; }
s32 charaReactPushB(CharaRecord*, s32, float) { return 0; }
