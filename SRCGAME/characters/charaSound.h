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
// The voice picks: the bump and knock voices, the piece voice and the stroke voice of a jump.
void charaVoicePick56(CharaRecord* chara);
void charaVoicePick56b(CharaRecord* chara);
void charaVoicePick01(CharaRecord* chara);
void charaVoicePick789(CharaRecord* chara);
// The effect sounds: a near object met softly (53) or hard (54), the brake (cue 12), the crash (cue 7)
// and the landing.
void charaEffectNear53(CharaRecord* chara);
void charaEffectNear54(CharaRecord* chara);
void charaEffectCue12(CharaRecord* chara);
void charaEffectCue7(CharaRecord* chara);
void charaEffectGroundHit(CharaRecord* chara);
// The effect-bank cues 3 (a throw) and 4 (a hit), the pickup sound (cue 11), the hit voice (cue 12), the
// touch sound (effect 15) and the fixed sound 40 of the return from a pit.
void charaEffectCue3(CharaRecord* chara);
void charaEffectCue4(CharaRecord* chara);
void charaEffectCue11(CharaRecord* chara);
void charaVoiceCue12(CharaRecord* chara);
void charaSoundTouch(CharaRecord* chara);
void charaFixedSound40(CharaRecord* chara);
// The spraying's sounds: the press without cans, the spray voice (cue 0), a layer's sound (the effect
// number 4..9), the finish (effect 12) and the failed layer (effect 10).
void charaSoundNoCan(CharaRecord* chara);
void charaVoiceCue0(CharaRecord* chara);
void charaSoundLayer(CharaRecord* chara, int effect);
void charaSoundFinish(CharaRecord* chara);
void charaSoundFail(CharaRecord* chara);
// The grind's and the wall ride's start effects (9 and 18), the grind's voice every 30 calls (its call
// counter is the voice frame counter) and the wait mode's voice (cue 10).
void charaEffectCue9(CharaRecord* chara);
void charaEffectCue18(CharaRecord* chara);
void charaVoiceEvery30(CharaRecord* chara);
void charaVoiceCue10(CharaRecord* chara);
