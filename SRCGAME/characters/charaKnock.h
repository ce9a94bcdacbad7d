// The knock-back modes: knocked down on the ground, tumbling, thrown through the air, and the fall into a
// pit. Each entry takes the skater out of its current mode.
#pragma once

struct CharaRecord;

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
// Thrown or dropped through the air.
void charaThrowBack(CharaRecord* chara);
void charaThrowForward(CharaRecord* chara);
void charaThrowForwardLevel(CharaRecord* chara);
void charaDropBack(CharaRecord* chara);
void charaDropForward(CharaRecord* chara);
void charaBounceBack(CharaRecord* chara);
void charaBounceAny(CharaRecord* chara);
// The fall into the pit zone the skater met.
void charaPitFall(CharaRecord* chara);
