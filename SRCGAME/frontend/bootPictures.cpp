#include "SRCGAME/frontend/bootPictures.h"

#include "KAPPO/kpSprite.h"

TextureList* bootTextureList = nullptr;
TextureList* noticeTextureList = nullptr;

void bootPictureDraw(TextureList* list, s32 entry) {
  if (!list) return;
  // u up to 0.625 and v up to 0.46875 in 1/256 units: the 640 x 480 corner of the texture.
  const SpriteFrame frame = {640, 480, 0, 0, 0, 0, 160, 120, static_cast<s16>(entry), {0, 0}};
  const SpriteRecord sprite = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, list, &frame};
  kpDrawSprite2D(&sprite, 0, -5.0f, 0);
}
