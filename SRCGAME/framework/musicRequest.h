// Music requests and track choice: what game code calls to have music played (the music player starts the
// requested track in its next exec), the radio and DJ requests of the voice stream, and the answers the
// loader waits on while a music stream starts.
#pragma once

#include "HOST/base/types.h"

struct MusicPlayerRecord;

constexpr s32 kTrackNone = -1;
constexpr s32 kTrackTitle = 0;
constexpr s32 kTrackGarage = 1;
constexpr s32 kTrackEventA = 2;
constexpr s32 kTrackDemo = 3;
constexpr s32 kTrackEnding = 4;
constexpr s32 kTrackFail = 119;
constexpr s32 kTrackJukeboxBase = 137;
constexpr s32 kTrackPractice = 176;
constexpr s32 kTrackEventB = 198;
constexpr s32 kClassFail = 25;
constexpr s32 kClassEvent = 26;

// Asks the music player for a track (-1 stops the music); a track outside -1..199 is refused.
void musicRequest(s32 track);
// Writes the class of the player's requested track; a track of no class leaves it.
void musicTrackClass(MusicPlayerRecord* player);
// The class of a track, or `otherwise` for a track of no class.
s32 musicClassOfTrack(s32 track, s32 otherwise);
// Chooses and requests the track of the current stage.
void musicChooseStageTrack();
// musicChooseStageTrack, except for scenes of type 4.
void musicChooseForScene();
// The music after an event demo (events 0 and 31).
void musicResumeAfterEvent();
// The stage clear music.
void musicPlayClear();
// The failure track; the next stage choice plays the other version of the pair.
void musicPlayFail();
// Effects and voice stopped when the in-game menu opens.
void soundStopForMenu();
void musicPlayDemo();
void musicPlayGarage();
// The garage track when the title track plays.
void musicGarageAfterTitle();
void musicPlayEnding();
void musicPlayPractice();
// Jukebox track n (0..26); others play the garage track.
void musicPlayJukebox(s32 n);
void musicStop();
void musicStopForOptions();
// Radio message n (0..36) or DJ talk n (0..183) on the voice stream; -1 stops it.
void voiceRadioPlay(s32 n);
void voiceDjPlay(s32 n);
// -1 stops the voice stream at once; else voiceDjPlay and the event option on.
void voiceDjStart(s32 n);
s32 voiceDjIsDone();
void voiceDjFinish();
// 1 when the music stream lets the loader read (the player's track flag set, the stream idle or ready).
s32 musicStreamSettled();
// Points entry 55 of load kind 31's sound-bank lists at the alternative one-file list.
void soundBankListAltSet();
// Empty hooks: an event script starts; front-end panels after sounds and actions; the loader's first step.
void soundEventHook();
void soundUiHookA();
void soundUiHookB();
void soundLoaderHook();
