/*
 * Maps the console's stream calls onto the Ogg voices of AudioPlayback. Starting or queueing a
 * stream first passes the name through one shared buffer, where an ADX ending becomes OGG, and
 * then hands that buffer to the player. The buffer holds the name last set up, and the conditional
 * pause decides by it, so the order of start and queue calls matters.
 */
#include "BRANKEL/adxt.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "BRANKEL/adxf.h"
#include "FRAMEWORK/audio_playback.h"
#include "HOST/base/report.h"

namespace {
char g_adxtFilename[kAdxtFilenameSize];
}

void ADXT_FilenameSetup(const char* name) {
  if (!name) name = "";
  const size_t length = std::strlen(name);
  // A name that does not fit is refused: a cut name would name another file.
  if (!ZT_CHECK(length < kAdxtFilenameSize)) return;
  // The copy includes the terminator, and the new ending has the same length as the old:
  // "SONG.adx" becomes "SONG.OGG".
  std::memcpy(g_adxtFilename, name, length + 1);
  if (length >= 4) {
    char* ext = g_adxtFilename + length - 4;
    if (ext[0] == '.' && std::toupper(static_cast<unsigned char>(ext[1])) == 'A' &&
        std::toupper(static_cast<unsigned char>(ext[2])) == 'D' &&
        std::toupper(static_cast<unsigned char>(ext[3])) == 'X')
      std::memcpy(ext, ".OGG", 4);
  }
}

// An AFS file plays as a byte range of its archive, so the player gets the archive's name with the
// entry's offset and size. A partition without a name starts nothing.
void ADXT_StartAfsFile(s32 handle, s32 ptid, s32 flid) {
  char archive[256] = {};
  u32 offset = 0;
  u32 size = 0;
  if (ADXF_GetFnameRange(ptid, flid, archive, &offset, &size) != 0 || !archive[0]) return;
  ADXT_FilenameSetup(archive);
  AudioPlayback::OggPlay(handle, g_adxtFilename, static_cast<int>(offset), static_cast<int>(size), false, 0, 0, 0);
}

bool ADXT_StartFile(s32 handle, const char* name) {
  ADXT_FilenameSetup(name);
  return AudioPlayback::OggPlay(handle, g_adxtFilename, 0, 0, true, 0, 0, 0);
}

// The voice is fixed at 0, the one ADXT_PauseClrStream acts on.
bool ADXT_StartFileAtLoop(const char* name) {
  ADXT_FilenameSetup(name);
  return AudioPlayback::OggPlay(0, g_adxtFilename, 0, 0, true, 225000, 0, 225000);
}

bool ADXT_QueueFile(s32 queue, const char* name) {
  ADXT_FilenameSetup(name);
  return AudioPlayback::OggQueuePush(queue, g_adxtFilename);
}

void ADXT_StartQueue(s32) { AudioPlayback::OggPlayNextQueued(); }
s32 ADXT_GetQueueLength(s32) { return AudioPlayback::OggQueueCount(); }
void ADXT_Stop(s32 handle) { AudioPlayback::OggStop(handle); }
void ADXT_Pause(s32 handle, s32 flag) { AudioPlayback::OggSetPause(handle, flag != 0); }

// Pausing takes effect only while the stored name begins with "CLR_"; resuming always goes through
// to voice 0, whatever the name is by then.
void ADXT_PauseClrStream(s32 flag) {
  if (flag == 0 || std::strncmp(g_adxtFilename, "CLR_", 4) == 0) AudioPlayback::OggSetPause(0, flag != 0);
}

// There are only two answers, playing or 0; no state is reported for a stream being prepared.
s32 ADXT_GetStatus(s32 handle) { return AudioPlayback::OggIsPlaying(handle) ? kAdxtStatusPlaying : 0; }

s32 ADXT_VolumeFromLevel(s32 level) {
  if (level >= 0) return 1024;
  // 0.005 is one twentieth of a tenth, the usual decibel rule for amplitude: level -200 is -20 dB,
  // a factor of 0.1, and gives 102 of 1024.
  return static_cast<s32>(1024.0f * std::pow(10.0f, static_cast<float>(level) * 0.005f));
}

void ADXT_SetVolume(s32 handle, s32 level) { AudioPlayback::OggSetVolume(handle, ADXT_VolumeFromLevel(level)); }
// The pan is scaled by eight for the mixer, so 15 is passed as 120; the channel is ignored.
void ADXT_SetPan(s32 handle, s32, s32 pan) { AudioPlayback::OggSetPan(handle, pan * 8); }
const char* ADXT_GetFilename() { return g_adxtFilename; }
s32 ADXT_IsReady(s32) { return 1; }
s32 ADXT_IsPrepared(s32) { return 1; }
s32 ADXT_GetStreamInfo1(s32) { return 0; }
s32 ADXT_GetStreamInfo2(s32) { return 0; }

void ADXT_LibraryInit() {}
void ADXT_LibraryFinish() {}
s32 ADXT_CreateHandle(s32 handle, void*, s32) { return handle; }
void ADXT_ConfigureHandle(s32, s32, s32) {}
void ADXT_DestroyHandle(s32) {}
void ADXT_PrepareStop(s32) {}
void ADXT_SetOption(s32, s32) {}
void ADXT_SetOption2(s32, s32) {}
