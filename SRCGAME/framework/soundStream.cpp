/*
 * Guards each call into the stream library: a function checks its slot before it reads the handle,
 * makes the call, and answers 0 when it refused. Nothing is kept here, since the stream's state
 * lives behind the handle. Names are checked both when a file is queued and when it is started by
 * name; an AFS start needs only an entry.
 */
#include "SRCGAME/framework/soundStream.h"

#include <cstring>

#include "BRANKEL/adxt.h"
#include "SRCGAME/framework/soundChannel.h"

namespace {

// A name the stream library may be given: present and of at most 12 characters. The field may hold no
// terminator (the tables are data), so the length is counted within it.
bool NamePlayable(const SoundStreamEntry* entry) {
  if (!entry) return false;
  // A full field without a terminator counts as 16 and is refused like a 13-character name; 12
  // still passes.
  const size_t length = strnlen(entry->name, sizeof(entry->name));
  return length > 0 && length <= static_cast<size_t>(kStreamNameMax);
}

}  // namespace

s32 streamStop(SoundStreamSlot* slot) {
  if (!slot) return 0;
  ADXT_GetStatus(slot->handle);
  ADXT_Stop(slot->handle);
  return 1;
}

s32 streamIsSettled(SoundStreamSlot* slot) {
  if (!slot) return 0;
  const s32 status = ADXT_GetStatus(slot->handle);
  if (status == kStreamStatusIdle || status == kStreamStatusEnded) return 1;
  return ADXT_IsReady(slot->handle) != 0 ? 1 : 0;
}

s32 streamQueueFile(SoundStreamSlot* slot, const SoundStreamEntry* entry) {
  if (!slot || !NamePlayable(entry)) return 0;
  ADXT_QueueFile(slot->handle, entry->name);
  return 1;
}

s32 streamStart(SoundStreamSlot* slot, const SoundStreamEntry* entry, s32 how) {
  if (!slot) return 0;
  switch (how) {
    case 0:
      if (!NamePlayable(entry)) return 0;
      ADXT_StartFile(slot->handle, entry->name);
      return 1;
    case 1:
      if (!entry) return 0;
      ADXT_StartAfsFile(slot->handle, entry->partition, entry->file);
      return 1;
    // The queue start ignores the entry, so StartRequested can pass null here.
    case 2: ADXT_StartQueue(slot->handle); return 1;
    default: return 0;
  }
}

s32 streamSetVolume(SoundStreamSlot* slot, s32 volume) {
  if (!slot) return 0;
  ADXT_SetVolume(slot->handle, volume);
  return 1;
}

s32 streamSetPan(SoundStreamSlot* slot, s32 channel, s32 pan) {
  if (!slot) return 0;
  ADXT_SetPan(slot->handle, channel, pan);
  return 1;
}

s32 streamPause(SoundStreamSlot* slot, s32 on) {
  if (!slot || (on != 0 && on != 1)) return 0;
  ADXT_Pause(slot->handle, on);
  return 1;
}

s32 streamSetOption(SoundStreamSlot* slot, s32 value) {
  if (!slot) return 0;
  ADXT_SetOption(slot->handle, value);
  return 1;
}

s32 streamSetOption2(SoundStreamSlot* slot, s32 value) {
  if (!slot) return 0;
  ADXT_SetOption2(slot->handle, value);
  return 1;
}

s32 streamIsPrepared(SoundStreamSlot* slot) {
  if (!slot) return 0;
  return ADXT_IsPrepared(slot->handle);
}

s32 streamStatusReset(SoundStreamStatus* status) {
  if (!status) return 0;
  status->first = 0;
  // -1 is neither idle (0) nor ended (5), so a freshly reset record does not read as a finished
  // stream.
  status->state = -1;
  status->valid = -1;
  status->position[0] = 0;
  status->position[1] = 0;
  status->info[0] = -1;
  for (float& v : status->values) v = -1.0f;
  return 1;
}

// musicPlayerExec stores this 0 in the record's valid field, which VoiceStep tests before it looks
// at state.
s32 streamInfoQuery(SoundStreamSlot*, SoundStreamStatus*) { return 0; }
