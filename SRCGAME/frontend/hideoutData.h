// The hideout's data block: the resources of every hideout screen, loaded to one fixed place of the
// console-memory image and opened by a table of pointers at its start. The slot offsets below are shared
// with the kit's writer of the block, so the two agree on where each resource lives.
//
// The block comes from the game's files: a slot word is used only when it is neither 0 nor -1 and points
// into the image; otherwise its resource counts as absent.
#pragma once

#include "HOST/base/types.h"

// Where the hideout's load leaves the block (console address 0x8C800000).
constexpr u32 kHideoutDataAddress = 0x20800000u;

namespace hideoutslot {
constexpr u32 kRoomModel = 0x000;
constexpr u32 kRoomMotion = 0x004;
constexpr u32 kRoomCamera = 0x008;        // first layout
constexpr u32 kRoomCameraSecond = 0x00C;  // second layout
constexpr u32 kSelectEye = 0x010;         // + 4c, c = 0 to 14
constexpr u32 kChoiceEye = 0x04C;         // two
constexpr u32 kSelectLookAt = 0x054;      // + 4c
constexpr u32 kChoiceLookAt = 0x090;      // two
constexpr u32 kGuestPlacement = 0x098;    // also character 14's placement
constexpr u32 kDeparturePlacement = 0x09C;
constexpr u32 kGuestModel = 0x0A0;   // three
constexpr u32 kGuestMotion = 0x0AC;  // three
constexpr u32 kMapMarkerPlacement = 0x0B8;
constexpr u32 kMapMarkerModel = 0x140;
constexpr u32 kDepartureCamera = 0x19C;
constexpr u32 kMapNoticeModel = 0x1C0;
constexpr u32 kCharaPlacement = 0x1C4;  // + 4c, c = 0 to 12
constexpr u32 kCharaBody = 0x1F8;       // + 4c, c = 0 to 14
constexpr u32 kCharaSecondModel14 = 0x234;
constexpr u32 kCharaShadow = 0x238;  // + 4c, c = 0 to 9
constexpr u32 kCharaShadow14 = 0x260;
constexpr u32 kExtraObject = 0x264;
constexpr u32 kCharaIdleFirst = 0x268;   // + 4c, c = 0 to 9
constexpr u32 kCharaIdleSecond = 0x290;  // + 4c, c = 0 to 9
constexpr u32 kCharaIdle14 = 0x2B8;
constexpr u32 kCharaPresentCamera = 0x2BC;  // + 4c, c = 0 to 9; 14 at 0x2E4
constexpr u32 kDepartureWait = 0x2E8;       // + 4i, i = 0 to 9; 12 at 0x310
constexpr u32 kCharaPresentMotion = 0x314;  // + 4c, c = 0 to 9; 14 at 0x33C
constexpr u32 kMusicModel = 0x340;
constexpr u32 kRecordModel = 0x344;
constexpr u32 kRecordSpin = 0x348;
constexpr u32 kStrings = 0x34C;
constexpr u32 kSpriteSetsFirst = 0x358;
constexpr u32 kArrows = 0x3A0;
constexpr u32 kFrame = 0x480;
constexpr u32 kRoomBarSet = 0x4BC;
constexpr u32 kSpriteSetsLast = 0x4E4;
// The table's size: one past the last slot.
constexpr u32 kTableBytes = 0x4E8;
}  // namespace hideoutslot

// The rule every front-end table of pointer words follows (the hideout block, the records set): the
// record the word at the offset of a table of tableBytes names; null when the offset lies outside the table
// or off a word, or the word is 0, -1, off a word boundary or not a place of the image with at least
// minBytes (1 when 0) there.
const void* frontEndTableSlot(const u8* table, u32 tableBytes, u32 offset, u32 minBytes);

// The block's start (a place of the image, not necessarily loaded).
const u8* hideoutDataBase();
// The resource the slot at the offset names; null when the offset lies outside the table or is not a
// word's, or the slot's word is 0, -1 or not a place of the image with at least minBytes there.
const void* hideoutDataSlot(u32 offset, u32 minBytes = 4);
template <class T>
const T* hideoutData(u32 offset) {
  return static_cast<const T*>(hideoutDataSlot(offset, sizeof(T)));
}
// Hideout string n of the text table; null when the table or its entry n is absent, or the string does
// not end inside the image. The table's length is not stored: an entry is read only while the entry words
// lie in the image.
const char* hideoutString(s32 n);
