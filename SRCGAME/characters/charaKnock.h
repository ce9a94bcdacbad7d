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
void charaBounceBack(CharaRecord* chara);
void charaBounceAny(CharaRecord* chara);
// The fall into the pit zone the skater met.
void charaPitFall(CharaRecord* chara);
