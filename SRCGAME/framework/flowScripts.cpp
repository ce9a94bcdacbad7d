// The flow's built-in load scripts: scene lists by chapter and mission, mission sets, the character files
// of the attract demo and of a game, and the stage data by the scene's stage data set.
#include "HOST/base/report.h"
#include "SRCGAME/framework/flowStates.h"

namespace {

constexpr s32 kEnd = kLoadKindEnd;

// One (kind, n), (34, 0) script per n.
template <s32 Kind, s32 Count>
struct OnePairScripts {
  LoadScriptPair pairs[Count][2];
  constexpr OnePairScripts() : pairs{} {
    for (s32 n = 0; n < Count; ++n) {
      pairs[n][0] = {Kind, n};
      pairs[n][1] = {kEnd, 0};
    }
  }
};

// Scene-list files: chapter 0 files 0..11, 1 12..23, 2 24..35, 3 36..39, 4 40..45, 5 46..51, 6 file 52.
constexpr s32 kSceneListFirst[kFlowChapters] = {0, 12, 24, 36, 40, 46, 52};
constexpr s32 kSceneListCount[kFlowChapters] = {12, 12, 12, 4, 6, 6, 1};
constexpr OnePairScripts<17, 53> kSceneLists;
constexpr OnePairScripts<18, 64> kMissionSets;

struct AttractCharacterScripts {
  LoadScriptPair pairs[10][3];
  constexpr AttractCharacterScripts() : pairs{} {
    for (s32 c = 0; c < 10; ++c) {
      pairs[c][0] = {5, c};
      pairs[c][1] = {6, 0};
      pairs[c][2] = {kEnd, 0};
    }
  }
};
constexpr AttractCharacterScripts kAttractCharacters;

// The voice list (kind 31) of characters 0..15; character 16 uses character 0's script.
constexpr s32 kCharacterVoices[16] = {1, 2, 4, 9, 3, 6, 8, 5, 10, 7, 11, 13, 12, 70, 69, 11};
struct CharacterScripts {
  LoadScriptPair pairs[17][5];
  constexpr CharacterScripts() : pairs{} {
    for (s32 c = 0; c < 17; ++c) {
      const s32 k = c == 16 ? 0 : c;
      pairs[c][0] = {5, k};
      pairs[c][1] = {6, 0};
      pairs[c][2] = {31, 0};
      pairs[c][3] = {31, kCharacterVoices[k]};
      pairs[c][4] = {kEnd, 0};
    }
  }
};
constexpr CharacterScripts kCharacters;

// By stage data set 1..6; then the other sets, for mission 4 and for the rest.
constexpr LoadScriptPair kStages[8][5] = {
    {{14, 1}, {31, 60}, {31, 65}, {kEnd, 0}},
    {{14, 2}, {31, 59}, {31, 64}, {kEnd, 0}},
    {{14, 3}, {31, 66}, {kEnd, 0}},
    {{14, 4}, {31, 73}, {31, 75}, {kEnd, 0}},
    {{14, 5}, {31, 74}, {31, 76}, {kEnd, 0}},
    {{14, 6}, {31, 66}, {kEnd, 0}},
    {{14, 0}, {33, 0}, {31, 61}, {31, 67}, {kEnd, 0}},
    {{14, 0}, {31, 61}, {31, 67}, {kEnd, 0}},
};

}  // namespace

const LoadScriptPair* flowSceneListScript(s32 chapter, s32 mission) {
  if (!ZT_CHECK_TEXT(chapter >= 0 && chapter < kFlowChapters && mission >= 0 && mission < kSceneListCount[chapter],
                     "scene list of a chapter and mission in the table"))
    return nullptr;
  return kSceneLists.pairs[kSceneListFirst[chapter] + mission];
}

const LoadScriptPair* flowMissionSetScript(s32 missionSet) {
  if (!ZT_CHECK_TEXT(missionSet >= 0 && missionSet < 64, "mission set 0..63")) return nullptr;
  return kMissionSets.pairs[missionSet];
}

const LoadScriptPair* flowAttractCharacterScript(s32 character) {
  if (!ZT_CHECK_TEXT(character >= 0 && character < 10, "attract character 0..9")) return nullptr;
  return kAttractCharacters.pairs[character];
}

const LoadScriptPair* flowCharacterScript(s32 character) {
  if (!ZT_CHECK_TEXT(character >= 0 && character < 17, "character 0..16")) return nullptr;
  return kCharacters.pairs[character];
}

const LoadScriptPair* flowStageScript(s32 stageSet, s32 mission) {
  if (stageSet >= 1 && stageSet <= 6) return kStages[stageSet - 1];
  return kStages[mission == 4 ? 6 : 7];
}
