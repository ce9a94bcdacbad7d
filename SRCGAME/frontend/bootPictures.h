// The full-screen pictures of the boot: the two texture lists the flow's boot script loads (the intro's
// second picture and the start-up notices), and the 640 x 480 sprite both are drawn as.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

// Null while the list is absent: nothing is drawn for it. bootPicturesRegister sets them.
extern TextureList* bootTextureList;
extern TextureList* noticeTextureList;

namespace bootpictures {
// Ours: the boot script's picture file (load kind 0 list 1, its one texture row) holds the intro's list
// (two pictures) and then the notices' list (three), picture n of the file kStride bytes after picture
// n - 1. The kit's writer of the file reads the same values.
constexpr s32 kBootPictures = 2;
constexpr s32 kNoticePictures = 3;
constexpr u32 kStride = 0x10000u;
constexpr s32 kLoadKind = 0;
constexpr s32 kLoadList = 1;
// The file's picture of a list's entry.
constexpr u32 BootOffset(s32 entry) { return static_cast<u32>(entry) * kStride; }
constexpr u32 NoticeOffset(s32 entry) { return static_cast<u32>(kBootPictures + entry) * kStride; }
}  // namespace bootpictures

// Gives the boot script's picture row the two lists as its texture group and sets the two list
// pointers (done once by the install call; the row must exist).
void bootPicturesRegister();

// Texture entry n of the list as a full-screen 640 x 480 sprite cut from a 1024 x 1024 texture, depth -5.
void bootPictureDraw(TextureList* list, s32 entry);
