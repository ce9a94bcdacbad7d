// The full-screen pictures of the boot: the two texture lists the flow's boot script loads (the intro's
// second picture and the start-up notices), and the 640 x 480 sprite both are drawn as.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

// Null while the list is absent: nothing is drawn for it. bootPicturesRegister sets them.
extern TextureList* bootTextureList;
extern TextureList* noticeTextureList;

namespace bootpictures {
// Ours: the notices' three pictures are the boot script's picture file (load kind 0 list 1, its one texture
// row), picture n kStride bytes from the file's start. The intro's two pictures are drawn after the
// title's load released the boot script's textures, so they come with the rating logo's file (load kind
// 0 list 0, the title's load), behind that file's two logo textures. The kit's writers read these values.
constexpr s32 kBootPictures = 2;
constexpr s32 kNoticePictures = 3;
constexpr u32 kStride = 0x10000u;
constexpr s32 kNoticeLoadKind = 0, kNoticeLoadList = 1;
constexpr s32 kBootLoadKind = 0, kBootLoadList = 0;
constexpr u32 kBootFirst = 0x100000u;  // past the logo file's two textures, 0x80000 bytes apart
constexpr u32 BootOffset(s32 entry) { return kBootFirst + static_cast<u32>(entry) * kStride; }
constexpr u32 NoticeOffset(s32 entry) { return static_cast<u32>(entry) * kStride; }
}  // namespace bootpictures

// Gives the notices' list to the boot script's picture row and the intro's list to the rating logo's row
// (beside the logo's list), and sets the two list pointers (done once by the install call, after the
// boot screens' own registration; the rows must exist).
void bootPicturesRegister();

// Texture entry n of the list as a full-screen 640 x 480 sprite cut from a 1024 x 1024 texture, depth -5.
void bootPictureDraw(TextureList* list, s32 entry);
