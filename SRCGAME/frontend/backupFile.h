// The save files of a slot: the system file (the scrambled save record) and the three graffiti files (the
// player's own design of each size, handed over by the graffiti export), their file images, and writing a
// file into the slot.
#pragma once

#include <array>

#include "BRANKEL/dv_bup.h"
#include "HOST/base/types.h"
#include "SRCGAME/frontend/saveData.h"

// The descriptor of a file image.
using BackupFileHeader = BuFileDescriptor;
static_assert(sizeof(BackupFileHeader) == 96);

// File kinds of backupMakeImage.
enum : s32 { kBackupKindSystem = 0, kBackupKindSmall = 1, kBackupKindLarge = 2, kBackupKindExtraLarge = 3 };
constexpr s32 kBackupKinds = 4;
// File numbers: the graffiti sizes 0..2, then the system file.
constexpr s32 kGraffitiFileCount = 3;
constexpr s32 kBackupFileSystem = 3;
constexpr s32 kBackupIconColours = 16;
constexpr s32 kBackupIconBytes = 512;

constexpr const char* kSystemFileName = "ZUBTOK___SYS";
extern const char* const graffitiFileNames[kGraffitiFileCount];
// The system file's image: 640 + 1016 bytes.
constexpr s32 kSystemFileBlocks = 4;

// The built-in icons of the four kinds (no reader on this platform).
extern const u16 backupIconPalettes[kBackupKinds][kBackupIconColours];
extern const std::array<u8, kBackupIconBytes> backupIconBitmaps[kBackupKinds];

// A file is a list of parts, each with its size and image builder, ended by an empty part.
struct BackupFilePart {
  const char* name;
  s32 (*size)();
  u8* (*build)();  // the image buffer, or null when no image was built
};
extern const BackupFilePart backupSystemFile[2];
extern const BackupFilePart backupGraffitiFiles[kGraffitiFileCount][2];

// Fills the kind's descriptor and builds its image in the image buffer: false for an unknown kind or an
// image of more than 802 blocks (nothing is built then).
bool backupMakeImage(s32 kind, const void* data, u32 size);
// Each builds its file's image (the system builder scrambles the record first); the image buffer, or null.
u8* backupMakeSystemImage();
u8* backupMakeGraffitiSImage();
u8* backupMakeGraffitiLImage();
u8* backupMakeGraffitiXImage();
// 640 + the data size; a graffiti file with no buffer has size 0.
s32 backupSystemFileSize();
s32 backupGraffitiSFileSize();
s32 backupGraffitiLFileSize();
s32 backupGraffitiXFileSize();

// The graffiti image of each size (small, large, extra large) and its pixel count.
constexpr u32 kGraffitiImageAddress[kGraffitiFileCount] = {0x20FB0000, 0x20FA0000, 0x20F80000};
constexpr u32 kGraffitiImagePixels[kGraffitiFileCount] = {0x4000, 0x8000, 0x10000};
// The pixels of size n in a graffiti file's data (size bytes): past the title and the comment, each after
// its u32 length, and the u32 pixel length. Null unless all of size n's pixels lie inside the data.
const u8* graffitiFilePixels(const u8* data, u64 size, s32 n);

// Gathers the file's image into a fresh buffer of whole blocks and saves it into the slot under the first
// part's name. Answers the buffer (the caller frees it with memFreeIfSet once the drive is idle), or null
// when there is nothing to write or an image could not be built; *result takes the save's result (nonzero
// when nothing was stored).
u8* backupWriteFile(s32 drive, const BackupFilePart* file, s32* result);

// Makes graffiti file n (0..2) the current save file with the export's buffer (allocated with memAlloc,
// owned here from now on) of blocks x 512 bytes; a buffer still held for that file is freed first.
void backupSetGraffitiFile(s32 file, void* buffer, s32 blocks);
// 0..2 a graffiti file, 3 the system file.
s32 backupCurrentFile();
// Frees the three graffiti buffers and makes the system file current (the end of every save or load).
void backupReleaseGraffitiFiles();
