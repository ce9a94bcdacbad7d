// The character's sound and voice starters, and its loop sound tasks.
#pragma once

struct CharaRecord;
struct TaskRecord;

// The hurt voice.
void charaPlayVoice(CharaRecord* chara);
// Sound 13 of the spraying (also the tutorial's step sound).
void charaSoundSpray(CharaRecord* chara);
// The rolling loop sound task and the cue-0 loop sound task; null when none was made.
TaskRecord* charaLoopRoll(CharaRecord* chara);
TaskRecord* charaLoopCue0(CharaRecord* chara);
// The push sound of a foot touching the ground.
void charaEffectRoll(CharaRecord* chara);
