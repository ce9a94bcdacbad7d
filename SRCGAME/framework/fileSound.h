// The game's file-system and sound bring-up: the data root, the system configuration, the sound driver and
// the stream library, the disc-error callback, and the fixed sound resources the sound channels use (three
// stream handles, eight one-shot voice slots, eight sequence-player slots), released again in reverse.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/soundChannel.h"

constexpr s32 kStreamHandleCount = 3;
constexpr s32 kOneShotSlotCount = 8;
constexpr s32 kSequenceSlotCount = 8;
constexpr s32 kDiscErrorOpen = -23;
constexpr s32 kDiscErrorRead = -33;
// The data root every later file name is relative to.
inline constexpr const char* kDataRoot = "\\ZUBWAVES";

// The tables the sound channels hand out: entry n holds handle or voice n, and its owner.
extern SoundStreamSlot streamHandles[kStreamHandleCount];
extern SoundChannel oneShotSlots[kOneShotSlotCount];
extern SoundChannel sequenceSlots[kSequenceSlotCount];

// The start-up words: each 1 while its part is up.
struct FileSoundWords {
  s32 streamHandlesMade;
  s32 oneShotSlotsMade;
  s32 sequenceSlotsMade;
  s32 configOpen;
  s32 soundDriverStarted;
  s32 streamLibraryStarted;
};
extern FileSoundWords fileSoundWords;

// A fatal step that answers other than 0 ends the program through fatalStop.
void fileSoundStartUp();
void fileSoundShutDown();
// Installed for the disc file system: the codes -23 and -33 are disc errors; answers the code.
s32 discErrorCallback(void* unused, s32 code);
// Each works only when its start-up word says so (make when 0, release when 1) and then flips it.
void streamHandlesCreate();
void oneShotSlotsInit();
void sequenceSlotsInit();
void streamHandlesDestroy();
void oneShotSlotsRelease();
void sequenceSlotsRelease();
s32 vsyncHook();
// gameExit, then the end of the process with exit code -1.
[[noreturn]] void fatalStop();

// The platform calls of the bring-up, in one table so that a test can follow them and make one fail.
struct FileSoundCalls {
  s32 (*dkFsReadDirRec)(const char* name, void* buffer);
  s32 (*dkFsChangeDir)(const char* name);
  s32 (*dvSysConfigOpen)();
  s32 (*dvSysConfigClose)();
  s32 (*SoundDriverInit)();
  void (*ADXT_LibraryInit)();
  s32 (*SoundDriverSetUp)();
  s32 (*SoundDriverStartUpCheck)();
  s32 (*ADXT_CreateHandle)(s32 handle, void* work, s32 size);
  void (*ADXT_ConfigureHandle)(s32 handle, s32 a, s32 b);
  void (*ADXT_Stop)(s32 handle);
  void (*ADXT_DestroyHandle)(s32 handle);
  s32 (*SoundDriverStopOneShot)(s32 voice);
  s32 (*SoundDriverReleaseOneShotVoice)(s32 voice);
  s32 (*SoundDriverStopMidi)(s32 voice);
  s32 (*SoundDriverReleaseMidiPlayer)(s32 player);
  void (*ADXT_LibraryFinish)();
  s32 (*SoundDriverExit)();
};
// The real calls.
FileSoundCalls fileSoundPlatformCalls();
FileSoundCalls& fileSoundCalls();
