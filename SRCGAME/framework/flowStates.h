// The flow's state functions: task 6 calls one per frame. A state does its work, usually starts one load
// script on the loader task 7 or one sub-scene task, and names the state of the next frame; a waiting
// state names nothing and is called again until what it waits for is gone. End states that meet a
// requested mode or exit code they do not handle keep waiting.
#pragma once

#include "SRCGAME/framework/flow.h"

// Start-up, title, rating logo and intro.
void flowBootStart(TaskRecord* flow);
void flowBootNotices(TaskRecord* flow);
void flowBootNoticesWait(TaskRecord* flow);
void flowBootDone(TaskRecord* flow);
void flowTitleStart(TaskRecord* flow);
void flowRatingLogo(TaskRecord* flow);
void flowRatingLogoWait(TaskRecord* flow);
void flowIntroLoadWait(TaskRecord* flow);
void flowIntroStart(TaskRecord* flow);
void flowIntroMovie(TaskRecord* flow);
void flowIntroMovieWait(TaskRecord* flow);
void flowIntroDone(TaskRecord* flow);
// A title screen between the intro and the attract loop; no state leads here.
void flowTitleScreenLoad(TaskRecord* flow);
void flowTitleScreenStart(TaskRecord* flow);
void flowTitleScreenWait(TaskRecord* flow);
void flowTitleScreenDone(TaskRecord* flow);

// Attract loop (mode 3).
void flowAttractStart(TaskRecord* flow);
void flowAttractSoundWait(TaskRecord* flow);
void flowAttractNext(TaskRecord* flow);
void flowAttractPick(TaskRecord* flow);
void flowAttractSceneLoad(TaskRecord* flow);
void flowAttractMissionSetLoad(TaskRecord* flow);
void flowAttractAreaRequest(TaskRecord* flow);
void flowAttractCharacterLoad(TaskRecord* flow);
void flowAttractLoadWait(TaskRecord* flow);
void flowAttractPlay(TaskRecord* flow);
void flowAttractPlayWait(TaskRecord* flow);
void flowAttractEnd(TaskRecord* flow);
// Back to the attract loop once the flow task stands alone; no state leads here.
void flowAttractRestart(TaskRecord* flow);

// Event demo (mode 7).
void flowDemoStart(TaskRecord* flow);
void flowDemoPlay(TaskRecord* flow);
void flowDemoWait(TaskRecord* flow);
void flowDemoSave(TaskRecord* flow);
void flowDemoEnd(TaskRecord* flow);

// Hideout (mode 5) and graffiti studio (mode 6).
void flowHideoutStart(TaskRecord* flow);
void flowHideoutMenu(TaskRecord* flow);
void flowHideoutWait(TaskRecord* flow);
void flowHideoutEnd(TaskRecord* flow);
void flowStudioStart(TaskRecord* flow);
void flowStudioMenu(TaskRecord* flow);
void flowStudioWait(TaskRecord* flow);
void flowStudioEnd(TaskRecord* flow);

// Game (mode 8): one stage run.
void flowGameStart(TaskRecord* flow);
void flowGameMissionSetLoad(TaskRecord* flow);
void flowGameStageLoad(TaskRecord* flow);
void flowGameCharacterLoad(TaskRecord* flow);
void flowGameCommonLoad(TaskRecord* flow);
void flowGameRun(TaskRecord* flow);
void flowGameWait(TaskRecord* flow);
void flowGameEnd(TaskRecord* flow);

// Save (mode 12) and load (mode 11).
void flowSaveStart(TaskRecord* flow);
void flowSaveRun(TaskRecord* flow);
void flowSaveWait(TaskRecord* flow);
void flowSaveEnd(TaskRecord* flow);
void flowLoadStart(TaskRecord* flow);
void flowLoadRun(TaskRecord* flow);
void flowLoadWait(TaskRecord* flow);
void flowLoadEnd(TaskRecord* flow);

// Ending (mode 14) and pass-through scene (mode 15).
void flowEndingStart(TaskRecord* flow);
void flowEndingWait(TaskRecord* flow);
void flowEndingEnd(TaskRecord* flow);
void flowPassThroughStart(TaskRecord* flow);
void flowPassThroughRun(TaskRecord* flow);
void flowPassThroughWait(TaskRecord* flow);
void flowPassThroughEnd(TaskRecord* flow);

// Debug entry and selection screen.
void flowDebugStart(TaskRecord* flow);
void flowDebugWait(TaskRecord* flow);
void flowDebugEnd(TaskRecord* flow);
void flowSelectEnd(TaskRecord* flow);
void flowSelectStart(TaskRecord* flow);
void flowSelectRun(TaskRecord* flow);
void flowSelectWait(TaskRecord* flow);
void flowSelectDone(TaskRecord* flow);

// The built-in load scripts, each a list of (kind, index) pairs ended by kind 34. Null where the table has
// no such row.
const LoadScriptPair* flowSceneListScript(s32 chapter, s32 mission);
const LoadScriptPair* flowMissionSetScript(s32 missionSet);
const LoadScriptPair* flowAttractCharacterScript(s32 character);
const LoadScriptPair* flowCharacterScript(s32 character);
const LoadScriptPair* flowStageScript(s32 stageSet, s32 mission);

// Shared by the state files.
namespace flowdetail {
FlowTaskRecord* Flow(TaskRecord* task);
void Next(TaskRecord* task, FlowStateFn state);
// previous = current, current = mode, requested = -1.
void EnterMode(TaskRecord* task, GameMode mode);
// Starts the loader task 7 under the flow with the script (copied by the loader at its creation).
void Load(TaskRecord* task, const LoadScriptPair* script);
bool Exists(TaskId id);
// Texture-group kind 4 and memory-texture-group kind 1.
void ReleaseGroups();
void SetSelection(TaskRecord* task, s32 character, s32 chapter, s32 mission);
void SetMissionBit(u32 bit);
}  // namespace flowdetail
