// The full-screen pictures of the boot: the two texture lists the flow's boot script loads (the intro's
// second picture and the start-up notices), and the 640 x 480 sprite both are drawn as.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

// Null while the list is absent: nothing is drawn for it. The loader's list data sets them.
extern TextureList* bootTextureList;
extern TextureList* noticeTextureList;

// Texture entry n of the list as a full-screen 640 x 480 sprite cut from a 1024 x 1024 texture, depth -5.
void bootPictureDraw(TextureList* list, s32 entry);
