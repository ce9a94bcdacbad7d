// The game main: the start-up of the console-style system, the graphics library, the block pool, file
// system and sound, the archives and the task system; the frame loop; and the shut-down in reverse.
// Everything the game does afterwards happens in task callbacks run by the frame.
#pragma once

#include "HOST/base/types.h"

// The words of the game main (main thread).
// Set by the edition's RequestQuit; the loop ends at its next pass.
extern volatile s32 gameQuitRequest;
// Incremented once per game frame.
extern s32 gameFrameCounter;
// 1 at the end of gameInit.
extern s32 gameInitDone;
// 0 during gameInit, 1 from the start of the loop.
extern s32 gameMainLoopRunning;
// Set by a disc error and when the drive status reads 6; only recorded.
extern s32 gameDiscError;
// While 0 the display pass and the frame flush are skipped and the loader runs up to 20 steps a frame;
// the flow, the event scripts, the stage play and the characters switch it.
extern s32 drawEnabled;
// The game's language word: 0 Japanese, 1 English, 2 German, 3 French, 4 Spanish.
extern s32 gameLanguage;

constexpr s32 kDisplayModeDefault = 49;
constexpr s32 kDisplayModeOther = 56;
constexpr s32 kDriveStatusOpen = 6;

// Start-up to shut-down; answers the result of the final shut-down step (0).
s32 gameMain();
void gameInit();
// One pass of the main loop: 1 to go on, 0 to leave the loop.
s32 gameFrame();
// One game frame: pads, exec pass, display pass; answers 0.
s32 gameExecFrame();
// The start-up of gameMain without the loop and the shut-down.
void gameInitOnly();
// The shut-down of the fatal start-up paths; the partial one leaves the system up, the full one adds the
// system finish as the end of gameMain does.
void gameExit();
void gameShutDownPartial();
void gameShutDownFull();
void systemStartUp(s32 displayMode, s32 a, s32 b);
void systemShutDown();

// The language word the platform's code gives: 1 to 4 are kept, every other value becomes 1 (English).
s32 gameLanguageFromConsole(s32 code);

// Before gameMain: after this many passes of the loop the quit is requested, as RequestQuit does; the
// frame counter and the game mode are then printed (0: no limit).
void gameSetPassLimit(s32 passes);

// After the archives are registered: the data folder and every registered archive must be there. A
// missing one is named in a message box (also on the error output) with the install and data folders and
// the edition's missing files, and the program stops through fatalStop; missing edition files alone are
// named on the error output and the game goes on.
void gameCheckData();
