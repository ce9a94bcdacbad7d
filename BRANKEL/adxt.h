// The console's ADX stream calls over the mixer's stream voices 0..2: every ADX stream is an Ogg Vorbis
// file now (".ADX" names play as ".OGG"), and AFS files play as byte ranges of their archive file.
#pragma once

#include "HOST/base/types.h"

constexpr int kAdxtFilenameSize = 100;
constexpr s32 kAdxtStatusPlaying = 3;

void ADXT_FilenameSetup(const char* name);
void ADXT_StartAfsFile(s32 handle, s32 ptid, s32 flid);
bool ADXT_StartFile(s32 handle, const char* name);
bool ADXT_StartFileAtLoop(const char* name);
bool ADXT_QueueFile(s32 queue, const char* name);
void ADXT_StartQueue(s32 handle);
s32 ADXT_GetQueueLength(s32 handle);
void ADXT_Stop(s32 handle);
void ADXT_Pause(s32 handle, s32 flag);
void ADXT_PauseClrStream(s32 flag);
s32 ADXT_GetStatus(s32 handle);
void ADXT_SetVolume(s32 handle, s32 level);
void ADXT_SetPan(s32 handle, s32 channel, s32 pan);
const char* ADXT_GetFilename();
s32 ADXT_IsReady(s32 handle);
s32 ADXT_IsPrepared(s32 handle);
s32 ADXT_GetStreamInfo1(s32 handle);
s32 ADXT_GetStreamInfo2(s32 handle);
// The volume for a level in tenths of a decibel (0 and above: full).
s32 ADXT_VolumeFromLevel(s32 level);

// Configuration calls of the console's stream library: nothing to do here.
void ADXT_LibraryInit();
void ADXT_LibraryFinish();
s32 ADXT_CreateHandle(s32 handle, void* work, s32 size);
void ADXT_ConfigureHandle(s32 handle, s32 a, s32 b);
void ADXT_DestroyHandle(s32 handle);
void ADXT_PrepareStop(s32 handle);
void ADXT_SetOption(s32 option, s32 value);
void ADXT_SetOption2(s32 option, s32 value);
