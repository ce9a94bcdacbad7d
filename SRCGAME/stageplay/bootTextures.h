// The texture lists of the boot screens and the title: the logo screen's, the picture sequence's, the
// title sprites' and the title logo's model 1. Their texture files are read to console address 0x8C800000
// on by the flow's loads, whose rows this names (bootTexturesRegister); the loader then names every list
// entry after the place of its texture in the file. The places are shared with the kit's writers, so
// kit-made files and the program agree.
#pragma once

#include "HOST/base/types.h"

struct TextureList;

namespace boottex {

// Where every texture file of these screens is read.
constexpr u32 kTextureConsole = 0x8C800000u;

// Given: the logo screen's texture list holds the logo as its texture 1; the picture sequence's holds the
// four pictures as textures 0 to 3; the title's holds the title sprites as texture 0.
constexpr u32 kLogoTextures = 2;
constexpr u32 kPictureTextures = 4;
constexpr u32 kTitleTextures = 1;
// Ours: the title logo's model 1 has two textures.
constexpr u32 kTitleModelTextures = 2;

// Ours: the byte offset of texture n in its file. Every texture of a file starts on a 0x80000-byte step
// from the file's start (a 512 x 512 picture of 16-bit texels with its header fits one step).
constexpr u32 kTextureStride = 0x80000u;
constexpr u32 TextureOffset(u32 n) { return n * kTextureStride; }
// Ours: model 1's file is read behind the title sprites' file.
constexpr u32 kTitleModelConsole = 0x8C880000u;

// The flow's load rows that read the files. Given: load kind 0 list 0 is the rating logo mode's file
// (group kind 7), load kind 1 list 0 the title's (group kinds 1 and 2, the title data block behind them).
// Ours: which row carries which list, and load kind 2 list 0 (group kind 2) for the pictures.
struct LoadRow {
  s32 kind;
  s32 list;
  s32 row;
};
constexpr LoadRow kLogoRow = {0, 0, 0};
constexpr LoadRow kTitleRow = {1, 0, 0};
constexpr LoadRow kTitleModelRow = {1, 0, 1};
constexpr LoadRow kPictureRow = {2, 0, 0};

}  // namespace boottex

TextureList* logoTextureList();
TextureList* pictureTextureList();
TextureList* titleTextureList();
TextureList* titleModelTextureList();

// Hands the texture groups of the four lists to their load rows, with the rows' places (done once by the
// install call; the rows must exist).
void bootTexturesRegister();

// Adds a list that the logo's file also holds (data: the image addresses of its textures) to the logo
// row's group, after the logo's own list; either call may come first.
void bootTexturesAddToLogoFile(TextureList* list, u32* data);
