/*
 * Turns what happens in the game into a track number and hands it to the music player through
 * shared records. Stage choice, clear, failure and jukebox calls end in musicRequest, which stores
 * the track and its class, stops the stream and leaves a flag for the player. Later choices read
 * back that stored track and class, so the order of requests matters. The variant state in the
 * player record carries the choice between paired tracks from one attempt to the next. Radio and
 * DJ voices take a separate path through the voice slot and the player's voice fields.
 */
#include "SRCGAME/framework/musicRequest.h"

#include "BRANKEL/adxt.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/musicData.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundStream.h"
#include "SRCGAME/framework/soundTasks.h"

namespace {

constexpr s32 kTrackLast = kMusicTrackCount - 1;
constexpr s32 kListLength = 21;
constexpr s32 kCategoryFixedLast = 29;
constexpr s32 kCategoryDefaultTrack = 5;
constexpr s32 kSceneTypeNoChoice = 4;
constexpr s32 kEventResumeA = 0;
constexpr s32 kEventResumeB = 31;
constexpr s32 kBankListKind = 31;
constexpr s32 kBankListAltIndex = 55;
// musicPlayJukebox uses 136 as its mark for a number out of range and swaps it for the garage
// track.
constexpr s32 kJukeboxFirst = 136;
constexpr s32 kJukeboxLast = 163;

// The stage track of categories 1..29, and whether it is played only after the failure track.
struct CategoryTrack {
  s32 track;
  // When set, and the stored class is not the failure class, no request is made and the music goes
  // on: category 2 asks for 51 only after track 119.
  bool afterFailOnly;
};
// Entry 0 only fills the place, as category 0 goes through the chapter table.
constexpr CategoryTrack kCategoryTracks[kCategoryFixedLast + 1] = {
    {0, false},  {50, false}, {51, true}, {52, true},   {71, false},  {53, false}, {54, true},   {55, true},
    {68, false}, {69, true},  {70, true}, {59, false},  {65, false},  {66, true},  {67, true},   {56, false},
    {62, false}, {63, true},  {64, true}, {47, false},  {48, true},   {49, true},  {124, false}, {125, true},
    {126, true}, {72, true},  {73, true}, {127, false}, {128, false}, {129, true},
};
// The clear track of categories 1..29.
constexpr s32 kClearTracks[kCategoryFixedLast + 1] = {0,   95,  96,  97,  116, 98,  99,  100, 113, 114,
                                                      115, 106, 110, 111, 112, 103, 107, 108, 109, 92,
                                                      93,  94,  130, 131, 132, 117, 118, 133, 134, 135};

// What a cell of the chapter and mission table asks for.
enum CellKind { kFixed, kPair, kList, kStageList, kKeepOrPair };
// A fixed cell uses a alone, the pair kinds use both tracks, and the list kinds use neither.
struct Cell {
  CellKind kind;
  s32 a;
  s32 b;
};
constexpr s32 kChapterCount = 6;
constexpr s32 kMissionColumns = 7;  // missions 0..4, 7..9, others
// Rows are chapters 0 to 5 and columns come from MissionColumn: chapter 0, mission 8 reads column
// 5, a list cell.
constexpr Cell kChapterTable[kChapterCount][kMissionColumns] = {
    {{kPair, 5, 6}, {kPair, 7, 8}, {kPair, 9, 10}, {kPair, 11, 12}, {kStageList, 0, 0}, {kList, 0, 0}, {kFixed, 5, 0}},
    {{kPair, 13, 14},
     {kPair, 15, 16},
     {kPair, 17, 18},
     {kPair, 19, 20},
     {kKeepOrPair, 29, 30},
     {kList, 0, 0},
     {kFixed, 5, 0}},
    {{kPair, 21, 22},
     {kPair, 23, 24},
     {kPair, 25, 26},
     {kPair, 27, 28},
     {kKeepOrPair, 29, 30},
     {kList, 0, 0},
     {kFixed, 21, 0}},
    {{kFixed, 31, 0},
     {kFixed, 31, 0},
     {kFixed, 31, 0},
     {kFixed, 31, 0},
     {kFixed, 31, 0},
     {kFixed, 31, 0},
     {kFixed, 31, 0}},
    {{kPair, 120, 121},
     {kList, 0, 0},
     {kList, 0, 0},
     {kList, 0, 0},
     {kFixed, 120, 0},
     {kFixed, 120, 0},
     {kFixed, 120, 0}},
    {{kPair, 122, 123},
     {kList, 0, 0},
     {kList, 0, 0},
     {kList, 0, 0},
     {kFixed, 122, 0},
     {kFixed, 122, 0},
     {kFixed, 122, 0}},
};

// Missions 5 and 6, negative numbers and those above 9 share the last column, so the index stays
// inside the table.
s32 MissionColumn(s32 mission) {
  if (mission >= 0 && mission <= 4) return mission;
  if (mission >= 7 && mission <= 9) return 5;
  return 6;
}

// Remainders 0 to 14 give tracks 32 to 46, and 15 to 20 give 164 to 169: v = 36 leaves 15, so 149
// + 15 = 164.
s32 ListTrack(s32 v) {
  const s32 i = v % kListLength;
  if (i == 0) return 32;
  if (i <= 14) return 32 + i;
  return 149 + i;
}

// Remainders 0 to 13 give 177 to 190, 14 and 15 both give 191, and 16 to 20 give 193 to 197.
s32 StageListTrack(s32 v) {
  const s32 i = v % kListLength;
  if (i <= 13) return 177 + i;
  if (i <= 15) return 191;
  return 177 + i;
}

// States 1 and 2 are a first choice of a or b; 3 and 4 are the swapped choice that follows them.
s32 PairTrack(const MusicPlayerRecord* player, s32 a, s32 b) {
  return (player->variantState == 1 || player->variantState == 4) ? a : b;
}

// The variant after a failure or the menu: the retry plays the other version of the pair, a second failure
// starts over.
void AdvanceVariant(MusicPlayerRecord* player) {
  // On the pair 5 and 6, state 1 plays 5, a failure moves to 3, which plays 6, and the next goes
  // to 0, where musicChooseStageTrack picks a new start.
  switch (player->variantState) {
    case 1: player->variantState = 3; break;
    case 2: player->variantState = 4; break;
    case 3:
    case 4: player->variantState = 0; break;
    default: break;
  }
}

s32 CurrentTrack() {
  const MusicStateRecord* state = musicState();
  return state ? state->track : kTrackNone;
}

s32 CurrentClass() {
  const MusicStateRecord* state = musicState();
  return state ? state->trackClass : -1;
}

// musicRequest stops the stream even for the same track, so this test lets music that already
// plays run on.
void RequestUnlessCurrent(s32 track) {
  if (CurrentTrack() != track) musicRequest(track);
}

// Without a player record the slot comes from the global handles, so the DJ calls below still have
// one to work on.
SoundStreamSlot* VoiceSlot() {
  const MusicPlayerRecord* player = musicPlayer();
  return player ? player->voiceSlot : &streamHandles[kStreamSlotVoice];
}

void VoiceStop(MusicPlayerRecord* player) {
  streamStop(player->voiceSlot);
  streamStatusReset(&player->voiceStatus);
  player->voiceMode = kVoiceNone;
  player->radioState = -1;
  player->djState = -1;
}

void VoiceStopIfAny() {
  if (MusicPlayerRecord* player = musicPlayer()) VoiceStop(player);
}

// A radio (dj false) or DJ voice request.
void VoicePlay(s32 n, bool dj) {
  MusicPlayerRecord* player = musicPlayer();
  if (!player) return;
  if (n == -1) {
    VoiceStop(player);
    return;
  }
  // The number picks a row of its table when the voice starts.
  if (!ZT_CHECK(n >= 0 && n < (dj ? kDjRowCount : kRadioRowCount))) return;
  // Pause and option are cleared so that nothing set for the previous voice carries over to this
  // one.
  streamPause(player->voiceSlot, 0);
  streamSetOption2(player->voiceSlot, 0);
  streamStatusReset(&player->voiceStatus);
  if (dj) {
    player->djNumber = n;
    player->voiceMode = kVoiceDj;
    // The requested kind gets 0 and the other -1, so a radio and a DJ request never stand
    // together.
    player->djState = 0;
    player->radioState = -1;
  } else {
    player->radioNumber = n;
    player->voiceMode = kVoiceRadio;
    player->radioState = 0;
    player->djState = -1;
  }
}

// The clear track of category 0 by the class and the track that play; -1 for none.
s32 StageClearTrack(s32 trackClass, s32 track) {
  // Classes 2 and 3 are the two sides of the pairs, and both sides get the same clear track: 5 and
  // 6 give 76, 7 and 8 give 75.
  if (trackClass == 2 || trackClass == 3) {
    switch (track) {
      case 5:
      case 6:
      case 9:
      case 10:
      case 13:
      case 14:
      case 17:
      case 18:
      case 23:
      case 24:
      case 27:
      case 28: return 76;
      case 31: return -1;
      default: return track >= 120 && track <= 123 ? 199 : 75;
    }
  }
  // Two runs of tracks share each set of clear tracks: 35 and 180 both give 80. Track 176 is also
  // class 4 but lies in no run, so it gets -1.
  if (trackClass == 4) {
    if (track >= 32 && track <= 46) return 77 + (track - 32);
    if (track >= 177 && track <= 191) return 77 + (track - 177);
    if (track >= 164 && track <= 169) return 170 + (track - 164);
    if (track >= 192 && track <= 197) return 170 + (track - 192);
  }
  return -1;
}

}  // namespace

// Each track from -1 to 199 meets one of these tests, so the fallback comes back only for numbers
// outside that range.
s32 musicClassOfTrack(s32 t, s32 otherwise) {
  if (t == -1) return -1;
  if (t == 0) return 0;
  if (t == 1 || t == 136) return 1;
  if ((t >= 5 && t <= 31 && t % 2 == 1) || t == 120 || t == 122) return 2;
  if ((t >= 6 && t <= 30 && t % 2 == 0) || t == 121 || t == 123) return 3;
  if ((t >= 32 && t <= 46) || (t >= 164 && t <= 169) || (t >= 176 && t <= 197)) return 4;
  // Classes 5..13: three tracks from 47 and three from 92 each.
  if (t >= 47 && t <= 73) return 5 + (t - 47) / 3;
  // A stage track and its clear track land in the same class: category 1 has 50 and 95, and both
  // give 5 + 3 / 3 = 6.
  if (t >= 92 && t <= 118) return 5 + (t - 92) / 3;
  if ((t >= 74 && t <= 76) || t == 199) return 14;
  if ((t >= 77 && t <= 91) || (t >= 170 && t <= 175)) return 15;
  if (t == 119) return 25;
  if (t == 2 || t == 3 || t == 198) return 26;
  if (t == 4) return 27;
  if ((t >= 124 && t <= 126) || (t >= 130 && t <= 132)) return 28;
  if ((t >= 127 && t <= 129) || (t >= 133 && t <= 135)) return 29;
  if (t >= 137 && t <= 163) return 32;
  return otherwise;
}

void musicTrackClass(MusicPlayerRecord* player) {
  if (player) player->trackClass = musicClassOfTrack(player->track, player->trackClass);
}

void musicRequest(s32 track) {
  MusicStateRecord* state = musicState();
  MusicPlayerRecord* player = musicPlayer();
  if (!state || !player) return;
  // The player indexes the track table with the number.
  if (!ZT_CHECK(track >= kTrackNone && track <= kTrackLast)) return;
  // The track is stored first because musicTrackClass reads it from the player record.
  player->track = track;
  musicTrackClass(player);
  state->previousTrack = state->track;
  state->previousClass = state->trackClass;
  state->track = track;
  state->trackClass = player->trackClass;
  // The old music stops at once, while a new track waits for the player to see the request flag.
  // For no track the flag is not raised.
  streamStop(player->musicSlot);
  streamStatusReset(&player->musicStatus);
  if (track == kTrackNone)
    player->playMode = -1;
  else
    player->requestFlag = 1;
}

void musicChooseStageTrack() {
  MusicStateRecord* state = musicState();
  MusicPlayerRecord* player = musicPlayer();
  if (!state || !player) return;
  state->previousChapter = state->chapter;
  state->previousMission = state->mission;
  state->previousCategory = state->category;
  const FlowTaskRecord* flow = reinterpret_cast<const FlowTaskRecord*>(taskGet(kTaskIdFlow));
  // Without the flow task both become -1, and category 0 then makes no request.
  state->chapter = flow ? flow->selection[1] : -1;
  state->mission = flow ? flow->selection[2] : -1;
  state->category = sceneRecordCategory();

  const s32 v = musicChoiceValue(player);
  player->choiceValue = v;
  // A new chapter or mission drops the variant. The same stage keeps it, which is how a retry gets
  // the other track.
  if (state->chapter != state->previousChapter || state->mission != state->previousMission) player->variantState = 0;
  // An even value starts on the first track of a pair, an odd one on the second: v = 7 gives state
  // 2, so chapter 0, mission 0 plays 6.
  if (player->variantState == 0) player->variantState = v % 2 == 0 ? 1 : 2;

  const s32 category = state->category;
  s32 track = kTrackNone;
  if (category == 0) {
    if (state->chapter < 0 || state->chapter >= kChapterCount) return;
    const Cell& cell = kChapterTable[state->chapter][MissionColumn(state->mission)];
    switch (cell.kind) {
      case kFixed: track = cell.a; break;
      case kPair: track = PairTrack(player, cell.a, cell.b); break;
      case kList: track = ListTrack(v); break;
      case kStageList: track = StageListTrack(v); break;
      case kKeepOrPair:
        // Either track of the pair may go on playing; a new request would stop the stream.
        if (state->track == cell.a || state->track == cell.b) return;
        track = PairTrack(player, cell.a, cell.b);
        break;
    }
  } else if (category >= 1 && category <= kCategoryFixedLast) {
    const CategoryTrack& c = kCategoryTracks[category];
    // This reads the class left by the last request, so it has to come before musicRequest
    // overwrites it.
    if (c.afterFailOnly && state->trackClass != kClassFail) return;
    track = c.track;
  } else if (category > kCategoryFixedLast) {
    track = kCategoryDefaultTrack;
  } else {
    return;
  }
  musicRequest(track);
}

void musicChooseForScene() {
  if (sceneRecordType() == kSceneTypeNoChoice) return;
  musicChooseStageTrack();
}

void musicResumeAfterEvent() {
  if (CurrentClass() == kClassEvent) return;
  const s32 event = eventDemoGetCurrent();
  if (event == kEventResumeA)
    musicRequest(kTrackEventA);
  else if (event == kEventResumeB)
    musicRequest(kTrackEventB);
}

void musicPlayClear() {
  soundStopAll();
  MusicPlayerRecord* player = musicPlayer();
  if (player) {
    VoiceStop(player);
    // The next stage choice then picks the side of a pair afresh.
    player->variantState = 0;
  }
  const s32 category = sceneRecordCategory();
  s32 track = -1;
  if (category == 0)
    track = StageClearTrack(CurrentClass(), CurrentTrack());
  else if (category >= 1 && category <= kCategoryFixedLast)
    track = kClearTracks[category];
  // With -1, as for track 31 or a category above 29, the music goes on.
  if (track >= 0) RequestUnlessCurrent(track);
}

void musicPlayFail() {
  soundStopAll();
  VoiceStopIfAny();
  // The request stores the failure class, which musicChooseStageTrack and soundStopForMenu test
  // later.
  RequestUnlessCurrent(kTrackFail);
  if (MusicPlayerRecord* player = musicPlayer()) AdvanceVariant(player);
}

void soundStopForMenu() {
  soundStopAll();
  VoiceStopIfAny();
  // musicPlayFail has already moved the variant. A second move would take 3 or 4 to 0 and lose the
  // swapped track for the retry.
  if (CurrentClass() == kClassFail) return;
  if (MusicPlayerRecord* player = musicPlayer()) AdvanceVariant(player);
}

void musicPlayDemo() { RequestUnlessCurrent(kTrackDemo); }
void musicPlayGarage() { RequestUnlessCurrent(kTrackGarage); }

void musicGarageAfterTitle() {
  if (musicState() && CurrentTrack() == kTrackTitle) musicRequest(kTrackGarage);
}

void musicPlayEnding() {
  soundStopAll();
  VoiceStopIfAny();
  RequestUnlessCurrent(kTrackEnding);
}

// There is no test for the current track, so the practice track starts over on each call.
void musicPlayPractice() { musicRequest(kTrackPractice); }

void musicPlayJukebox(s32 n) {
  // n = 0 gives 137 and n = 26 gives 163. n = 27 gives 164, which falls back to 136 and so to the
  // garage track.
  s32 t = kTrackJukeboxBase + n;
  if (t < kJukeboxFirst || t > kJukeboxLast) t = kJukeboxFirst;
  if (t == kJukeboxFirst) t = kTrackGarage;
  RequestUnlessCurrent(t);
}

void musicStop() { musicRequest(kTrackNone); }
void musicStopForOptions() { musicRequest(kTrackNone); }

void voiceRadioPlay(s32 n) { VoicePlay(n, false); }
void voiceDjPlay(s32 n) { VoicePlay(n, true); }

void voiceDjStart(s32 n) {
  if (n == -1) {
    // Only the stream handle is stopped here; voiceDjPlay with -1 would also reset the player's
    // voice fields.
    ADXT_Stop(VoiceSlot()->handle);
    return;
  }
  voiceDjPlay(n);
  // This has to follow voiceDjPlay, which clears the option for a new voice.
  streamSetOption2(VoiceSlot(), 1);
}

s32 voiceDjIsDone() { return streamIsPrepared(VoiceSlot()); }
void voiceDjFinish() { streamSetOption2(VoiceSlot(), 0); }

s32 musicStreamSettled() {
  const MusicPlayerRecord* player = musicPlayer();
  // A set track flag answers 1 whatever the stream is doing.
  if (player && player->trackFlag) return 1;
  return streamIsSettled(player ? player->musicSlot : &streamHandles[kStreamSlotMusic]);
}

void soundBankListAltSet() { loadFileListSet(kBankListKind, kBankListAltIndex, loadSoundBankAltList()); }

void soundEventHook() {}
void soundUiHookA() {}
void soundUiHookB() {}
void soundLoaderHook() {}
