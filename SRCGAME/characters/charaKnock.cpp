#include "SRCGAME/characters/charaKnock.h"

#include "SRCGAME/characters/charaMode.h"

// Not yet built: the knock-back modes. Every knock-down, bounce and pit fall returns the skater to the
// base mode with entry 1.
void charaKnockDown(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaKnockDownHard(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaKnockDownAny(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaKnockDownAnyHard(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaKnockDownForward(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaKnockDownForwardB(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaKnockDownCrash(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaSlideBack83(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaSlideBack79(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaSlideForward82(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaSlideForward80(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaThrowBack(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaThrowForward(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaThrowForwardLevel(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaDropBack(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaDropForward(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaBounceBack(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaBounceAny(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
void charaPitFall(CharaRecord* chara) { charaSetBaseMode(chara, 1); }
