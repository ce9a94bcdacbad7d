// The knock-back modes: knocked down and tumbling along the ground (mode A), thrown through the air and
// landing into the tumble (mode B), and the fall into a pit with the respawn at the zone's point. Each
// entry takes the skater out of its current mode.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// The record a pit zone hands to the skaters inside it: the drift per frame, then where and how the
// skater comes back.
struct PitZone {
  float drift[3];
  float respawn[3];
  s32 respawnAngleX;
  s32 respawnHeading;
  s32 respawnAngleZ;
};
static_assert(sizeof(PitZone) == 36);

// Mode A, its class handlers and its entries.
void charaModeTumble(CharaRecord* chara);
void tumbleAirborne(CharaRecord* chara);  // 8, 19
void tumbleGround(CharaRecord* chara);    // 9..17
void tumbleLaunch(CharaRecord* chara);    // 0..7, 18
void charaKnockDown(CharaRecord* chara);
void charaKnockDownHard(CharaRecord* chara);
void charaKnockDownAny(CharaRecord* chara);
void charaKnockDownAnyHard(CharaRecord* chara);
void charaKnockDownForward(CharaRecord* chara);
void charaKnockDownForwardB(CharaRecord* chara);
// The crash of a landing from a deep fall.
void charaKnockDownCrash(CharaRecord* chara);
// The slides of a hard contact along the ground (the action in the name).
void charaSlideBack83(CharaRecord* chara);
void charaSlideBack79(CharaRecord* chara);
void charaSlideForward82(CharaRecord* chara);
void charaSlideForward80(CharaRecord* chara);

// Mode B, its class handlers and its entries: thrown on a rising arc, dropped on a falling one, bounced
// off a wall in the air.
void charaModeTumbleAir(CharaRecord* chara);
void tumbleAirFall(CharaRecord* chara);    // 0..3, 18, 19
void tumbleAirBounce(CharaRecord* chara);  // 4..7
void tumbleAirLand(CharaRecord* chara);    // 8..17
void charaThrowBack(CharaRecord* chara);
void charaThrowForward(CharaRecord* chara);
void charaThrowForwardLevel(CharaRecord* chara);
void charaDropBack(CharaRecord* chara);
void charaDropForward(CharaRecord* chara);
void charaBounceBack(CharaRecord* chara);
void charaBounceAny(CharaRecord* chara);

// The fall into the pit zone the skater met (its zone hit), and the pit sequence's modes: the drift
// under the fade, the return at the respawn point and the wait for the return motion.
void charaPitFall(CharaRecord* chara);
void charaModePitDrift(CharaRecord* chara);
void charaModePitReturn(CharaRecord* chara);
void charaModePitWait(CharaRecord* chara);
