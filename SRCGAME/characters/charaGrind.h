// The grind mode: a skater running along a rail.
#pragma once

struct CharaRecord;

// Enters the grind mode on the rail the classification found.
void charaEnterGrind(CharaRecord* chara);
