// Route checkpoints and the run-end modes of a skater.
#pragma once

struct CharaRecord;

// Every frame: the route step that notices the skater leaving its area.
void charaRouteLeftArea(CharaRecord* chara);
