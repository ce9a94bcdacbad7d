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
