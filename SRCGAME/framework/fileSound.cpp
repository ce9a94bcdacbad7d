/*
 * Brings up file access and sound in a fixed order, and takes them down again by the words in
 * fileSoundWords. Each word is set only after its step has run, so the shut-down and the slot
 * functions act just on what is up and may be called twice. Platform calls mostly go through one
 * replaceable table of function pointers. A checked step that fails ends the process instead of
 * returning.
 */
#include "SRCGAME/framework/fileSound.h"

#include "BRANKEL/adxt.h"
#include "BRANKEL/dkFileSystem.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/sound_driver.h"
#include "HOST/window/process.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/gameMain.h"

SoundStreamSlot streamHandles[kStreamHandleCount];
SoundChannel oneShotSlots[kOneShotSlotCount];
SoundChannel sequenceSlots[kSequenceSlotCount];
FileSoundWords fileSoundWords;

namespace {

constexpr s32 kDirRecordSize = 512;
// Work size for each stream handle by index: handle 0 gets 130, handle 1 gets 91, handle 2 gets
// 45.
constexpr s32 kStreamWorkSizes[kStreamHandleCount] = {130, 91, 45};

alignas(32) u8 g_dirRecord[kDirRecordSize];

FileSoundCalls& Calls() { return fileSoundCalls(); }

// A fatal step that did not answer 0.
void Fatal(s32 answer) {
  // Any answer but 0 counts as failure, positive ones too, and does not come back from here.
  if (answer != 0) fatalStop();
}

}  // namespace

FileSoundCalls fileSoundPlatformCalls() {
  return FileSoundCalls{dkFsReadDirRec,
                        dkFsChangeDir,
                        dvSysConfigOpen,
                        dvSysConfigClose,
                        SoundDriverInit,
                        ADXT_LibraryInit,
                        SoundDriverSetUp,
                        SoundDriverStartUpCheck,
                        ADXT_CreateHandle,
                        ADXT_ConfigureHandle,
                        ADXT_Stop,
                        ADXT_DestroyHandle,
                        SoundDriverStopOneShot,
                        SoundDriverReleaseOneShotVoice,
                        SoundDriverStopMidi,
                        SoundDriverReleaseMidiPlayer,
                        ADXT_LibraryFinish,
                        SoundDriverExit};
}

FileSoundCalls& fileSoundCalls() {
  // Filled with the real calls on first use. The reference is writable, so an entry replaced by a
  // caller stays replaced for all later calls.
  static FileSoundCalls calls = fileSoundPlatformCalls();
  return calls;
}

void fileSoundStartUp() {
  dkFsClearDirRec(g_dirRecord, kDirRecordSize);
  // Both reads fill the same buffer, and each must answer 0.
  for (int pass = 0; pass < 2; ++pass) Fatal(Calls().dkFsReadDirRec(kDataRoot, g_dirRecord));
  Fatal(Calls().dkFsChangeDir(kDataRoot));
  Calls().dvSysConfigOpen();
  // Set whatever dvSysConfigOpen answered, since that step is not fatal; the shut-down will
  // therefore close the configuration.
  fileSoundWords.configOpen = 1;
  Fatal(Calls().SoundDriverInit());
  fileSoundWords.soundDriverStarted = 1;
  Calls().ADXT_LibraryInit();
  fileSoundWords.streamLibraryStarted = 1;
  Fatal(Calls().SoundDriverSetUp());
  kpSetVSyncFunction(vsyncHook);
  // The platform's disc file system never reports a disc error, so it keeps no callback: the step takes
  // none here, and discErrorCallback is only ever called by the game's own code.
  dkFsStartUpStep();
  Fatal(Calls().SoundDriverStartUpCheck());
  // The slots come last because creating the stream handles needs the library started above.
  streamHandlesCreate();
  oneShotSlotsInit();
  sequenceSlotsInit();
}

void fileSoundShutDown() {
  // Handles and voices go first: their stop and release calls need the stream library and the
  // sound driver, which are closed further down.
  streamHandlesDestroy();
  oneShotSlotsRelease();
  sequenceSlotsRelease();
  if (fileSoundWords.configOpen) {
    Calls().dvSysConfigClose();
    fileSoundWords.configOpen = 0;
  }
  if (fileSoundWords.streamLibraryStarted) {
    Calls().ADXT_LibraryFinish();
    fileSoundWords.streamLibraryStarted = 0;
  }
  if (fileSoundWords.soundDriverStarted) {
    Calls().SoundDriverExit();
    fileSoundWords.soundDriverStarted = 0;
  }
}

s32 discErrorCallback(void*, s32 code) {
  // Other codes go straight back with no effect. With -23 while the main loop runs, gameDiscError
  // becomes 1 and -23 is returned; before the loop runs, the process ends instead.
  if (code != kDiscErrorOpen && code != kDiscErrorRead) return code;
  gameDiscError = 1;
  if (!gameMainLoopRunning) fatalStop();
  return code;
}

void streamHandlesCreate() {
  // A second call must not create the handles again over live ones.
  if (fileSoundWords.streamHandlesMade) return;
  for (s32 n = 0; n < kStreamHandleCount; ++n) {
    streamHandles[n].handle = n;
    streamHandles[n].inUse = 0;
    streamHandles[n].owner = nullptr;
    Calls().ADXT_CreateHandle(n, nullptr, kStreamWorkSizes[n]);
    Calls().ADXT_ConfigureHandle(streamHandles[n].handle, 2, 0);
  }
  fileSoundWords.streamHandlesMade = 1;
}

void oneShotSlotsInit() {
  if (fileSoundWords.oneShotSlotsMade) return;
  // Slot n is bound to voice n for good and starts without an owner; the release below relies on
  // that voice number.
  for (s32 n = 0; n < kOneShotSlotCount; ++n) oneShotSlots[n] = SoundChannel{n, nullptr};
  fileSoundWords.oneShotSlotsMade = 1;
}

void sequenceSlotsInit() {
  if (fileSoundWords.sequenceSlotsMade) return;
  for (s32 n = 0; n < kSequenceSlotCount; ++n) sequenceSlots[n] = SoundChannel{n, nullptr};
  fileSoundWords.sequenceSlotsMade = 1;
}

void streamHandlesDestroy() {
  if (!fileSoundWords.streamHandlesMade) return;
  for (const SoundStreamSlot& slot : streamHandles) {
    // Each stream is stopped before its handle is destroyed. The slot entries keep their old
    // values; only the word says they are no longer valid.
    Calls().ADXT_Stop(slot.handle);
    Calls().ADXT_DestroyHandle(slot.handle);
  }
  fileSoundWords.streamHandlesMade = 0;
}

void oneShotSlotsRelease() {
  if (!fileSoundWords.oneShotSlotsMade) return;
  for (const SoundChannel& slot : oneShotSlots) {
    Calls().SoundDriverStopOneShot(slot.voice);
    Calls().SoundDriverReleaseOneShotVoice(slot.voice);
  }
  fileSoundWords.oneShotSlotsMade = 0;
}

void sequenceSlotsRelease() {
  if (!fileSoundWords.sequenceSlotsMade) return;
  for (const SoundChannel& slot : sequenceSlots) {
    Calls().SoundDriverStopMidi(slot.voice);
    Calls().SoundDriverReleaseMidiPlayer(slot.voice);
  }
  fileSoundWords.sequenceSlotsMade = 0;
}

s32 vsyncHook() { return 0; }

void fatalStop() {
  // The game's own clean-up runs while the process is still whole; ExitProcess then keeps the
  // promise of never returning.
  gameExit();
  NopSystemFinish();
  // The platform's system finish is empty: without this the start-up would go on over a freed block
  // pool and an unmapped image.
  host::ExitProcess(-1);
}
