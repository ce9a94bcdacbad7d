// The grind mode (mode 3): a skater sliding along a rail under slope physics of its own, scoring a grind
// trick every so much distance, until it jumps, slides off or drops into the air.
#pragma once

struct CharaRecord;

// Enters the grind mode on the rail the classification found.
void charaEnterGrind(CharaRecord* chara);
// The grind mode's function.
void charaModeGrind(CharaRecord* chara);
// One frame of the rail's slope physics on speed.
void charaGrindSpeedStep(CharaRecord* chara);

// The class handlers of the grind class table.
void grindClassEdge(CharaRecord* chara);  // 0
void grindClassDrop(CharaRecord* chara);  // 1..7, 9..18
void grindClassAir(CharaRecord* chara);   // 8
void grindClassRail(CharaRecord* chara);  // 19
