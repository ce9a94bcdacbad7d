/*
 * Builds the images of the system file and three graffiti files and writes them to a drive. Each
 * file is a list of parts that pair a size function with a build function; backupWriteFile adds up
 * the sizes, builds each part and copies it into one buffer of whole blocks. The builders share
 * backupFileImage, so an image must be copied out before the next one is built. Graffiti data has
 * to be handed over with backupSetGraffitiFile first, and is owned here until replaced or
 * released.
 */
#include "SRCGAME/frontend/backupFile.h"

#include <array>
#include <cstring>

#include "HOST/base/report.h"
#include "SRCGAME/framework/kernelUtil.h"
#include "SRCGAME/frontend/backup.h"
#include "SRCGAME/frontend/saveRecord.h"

const char* const graffitiFileNames[kGraffitiFileCount] = {"ZUBTOK___SMA", "ZUBTOK___LAR", "ZUBTOK___XLA"};

namespace {

struct KindText {
  const char* shortComment;
  const char* longComment;
};
constexpr KindText kKindTexts[kBackupKinds] = {
    {"ZUB_SYSTEM", "ZUBTOKWAVES SYSTEM"},
    {"ZUB_GRAFFITI_S", "ZUBTOKWAVES SMALL"},
    {"ZUB_GRAFFITI_L", "ZUBTOKWAVES LARGE"},
    {"ZUB_GRAFFITI_X", "ZUBTOKWAVES XLARGE"},
};

// A 32 x 32 icon of 4-bit pixels: a frame in colour 1 around a field in the kind's colour 2..5.
constexpr std::array<u8, kBackupIconBytes> Icon(u8 fill) {
  std::array<u8, kBackupIconBytes> icon{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool frame = x < 2 || y < 2 || x > 29 || y > 29;
      const u8 c = frame ? 1 : fill;
      // Two pixels share a byte, even x in the low four bits, so a row takes 16 bytes. With fill
      // 2, row 2 begins 0x11 (x 0 and 1, frame) and 0x22 (x 2 and 3, field).
      const int i = y * 16 + x / 2;
      icon[i] = static_cast<u8>(x % 2 ? (icon[i] | (c << 4)) : (icon[i] | c));
    }
  }
  return icon;
}

struct GraffitiFile {
  u8* buffer;
  u32 size;  // bytes, whole blocks
};
GraffitiFile g_graffiti[kGraffitiFileCount];
s32 g_current = kBackupFileSystem;

u8 g_systemData[kSaveSystemDataBytes];

// Without a buffer the size is 0, which makes backupWriteFile give up before it calls
// GraffitiImage.
s32 GraffitiSize(s32 n) {
  return g_graffiti[n].buffer ? kFileImageDataOffset + static_cast<s32>(g_graffiti[n].size) : 0;
}

u8* GraffitiImage(s32 n) {
  const GraffitiFile& f = g_graffiti[n];
  if (!ZT_CHECK_TEXT(f.buffer != nullptr, "a graffiti buffer for the file")) return nullptr;
  return backupMakeImage(kBackupKindSmall + n, f.buffer, f.size) ? backupFileImage : nullptr;
}

}  // namespace

const u16 backupIconPalettes[kBackupKinds][kBackupIconColours] = {
    {0x0000, 0xFFFF, 0xF00F, 0xF888, 0xF0F0, 0xFF00},
    {0x0000, 0xFFFF, 0xFF80, 0xF888, 0xF0F0, 0xFF00},
    {0x0000, 0xFFFF, 0xF08F, 0xF888, 0xF0F0, 0xFF00},
    {0x0000, 0xFFFF, 0xF8F0, 0xF888, 0xF0F0, 0xFF00},
};
// Kind k is filled with colour k + 2 and so shows entry k + 2 of its own palette row: entry 2 for
// kind 0, entry 5 for kind 3.
const std::array<u8, kBackupIconBytes> backupIconBitmaps[kBackupKinds] = {Icon(2), Icon(3), Icon(4), Icon(5)};

bool backupMakeImage(s32 kind, const void* data, u32 size) {
  if (!ZT_CHECK_TEXT(kind >= 0 && kind < kBackupKinds, "save file kind 0..3")) return false;
  BackupFileHeader header;
  std::memset(&header, 0, sizeof header);
  // The comments fit their fields with room for the zero (the descriptor was zeroed).
  std::memcpy(header.shortComment, kKindTexts[kind].shortComment, std::strlen(kKindTexts[kind].shortComment));
  std::memcpy(header.longComment, kKindTexts[kind].longComment, std::strlen(kKindTexts[kind].longComment));
  header.iconPalette = backupIconPalettes[kind];
  header.iconBitmap = backupIconBitmaps[kind].data();
  header.iconCount = 1;
  header.iconSpeed = 1;
  header.data = data;
  header.dataSize = size;
  // Through u32 a negative count would become a huge one and fail the check below, where the
  // 64-bit product cannot wrap.
  const u64 blocks = static_cast<u32>(buCalcFileBlocks(1, 0, size));
  if (!ZT_CHECK_TEXT(blocks * kBackupBlockBytes <= kFileImageBytes, "save file image within 802 blocks")) return false;
  // The buffer still holds the last file read: header, icon area and the last block's tail start clean.
  std::memset(backupFileImage, 0, kFileImageDataOffset);
  const u64 end = blocks * kBackupBlockBytes;
  const u64 dataEnd = kFileImageDataOffset + static_cast<u64>(size);
  if (end > dataEnd) std::memset(backupFileImage + dataEnd, 0, end - dataEnd);
  buMakeFileImage(backupFileImage, &header);
  return true;
}

u8* backupMakeSystemImage() {
  saveDataScramble(g_systemData);
  return backupMakeImage(kBackupKindSystem, g_systemData, sizeof g_systemData) ? backupFileImage : nullptr;
}
u8* backupMakeGraffitiSImage() { return GraffitiImage(0); }
u8* backupMakeGraffitiLImage() { return GraffitiImage(1); }
u8* backupMakeGraffitiXImage() { return GraffitiImage(2); }

s32 backupSystemFileSize() { return kFileImageDataOffset + kSaveSystemDataBytes; }
s32 backupGraffitiSFileSize() { return GraffitiSize(0); }
s32 backupGraffitiLFileSize() { return GraffitiSize(1); }
s32 backupGraffitiXFileSize() { return GraffitiSize(2); }

const BackupFilePart backupSystemFile[2] = {{kSystemFileName, backupSystemFileSize, backupMakeSystemImage},
                                            {nullptr, nullptr, nullptr}};
const BackupFilePart backupGraffitiFiles[kGraffitiFileCount][2] = {
    {{"ZUBTOK___SMA", backupGraffitiSFileSize, backupMakeGraffitiSImage}, {nullptr, nullptr, nullptr}},
    {{"ZUBTOK___LAR", backupGraffitiLFileSize, backupMakeGraffitiLImage}, {nullptr, nullptr, nullptr}},
    {{"ZUBTOK___XLA", backupGraffitiXFileSize, backupMakeGraffitiXImage}, {nullptr, nullptr, nullptr}},
};

// The result starts as kBuErrSave, so every early exit reports a failed save. A buffer that is
// returned was handed to the save call, whatever its result, and is left for the caller to free.
u8* backupWriteFile(s32 drive, const BackupFilePart* file, s32* result) {
  s32 unused;
  if (!result) result = &unused;
  *result = kBuErrSave;
  if (!ZT_CHECK(file && file->name)) return nullptr;
  u64 total = 0;
  // The list ends at the first part with a null size function.
  for (const BackupFilePart* part = file; part->size; ++part) total += static_cast<u32>(part->size());
  if (total == 0) return nullptr;
  // Rounds up: a total of kBackupBlockBytes + 1 gives 2 blocks. The buffer is zeroed below so that
  // the unused tail of the last block is 0.
  const u64 blocks = (total + kBackupBlockBytes - 1) / kBackupBlockBytes;
  // An image never passes the image buffer, so neither can a file of one part.
  if (!ZT_CHECK_TEXT(blocks <= kFileImageBlocks, "save file within 802 blocks")) return nullptr;
  u8* buffer = static_cast<u8*>(memAlloc(static_cast<u32>(blocks * kBackupBlockBytes)));
  if (!ZT_CHECK_TEXT(buffer != nullptr, "save file buffer")) return nullptr;
  std::memset(buffer, 0, blocks * kBackupBlockBytes);
  u64 at = 0;
  for (const BackupFilePart* part = file; part->size; ++part) {
    // Must be the same size as in the first pass, since the buffer was allocated from that total.
    const u32 size = static_cast<u32>(part->size());
    const u8* image = part->build();
    // A file whose image was not built is not written: the slot keeps the file it holds.
    if (!image) {
      memFreeIfSet(buffer);
      return nullptr;
    }
    std::memcpy(buffer + at, image, size);
    at += size;
  }
  *result = backupSaveFile(drive, file->name, buffer, static_cast<u32>(blocks));
  return buffer;
}

// Takes ownership of the buffer, even for a bad file number, when it is freed at once. A null
// buffer empties the entry but still makes the file current.
void backupSetGraffitiFile(s32 file, void* buffer, s32 blocks) {
  if (!ZT_CHECK_TEXT(file >= 0 && file < kGraffitiFileCount, "graffiti file 0..2")) {
    memFreeIfSet(buffer);
    return;
  }
  GraffitiFile& f = g_graffiti[file];
  // Handing over the same buffer again only updates its size; freeing it here would leave the
  // entry pointing at released memory.
  if (f.buffer != buffer) memFreeIfSet(f.buffer);
  const bool sized = ZT_CHECK_TEXT(blocks >= 0 && blocks <= kFileImageBlocks, "graffiti file blocks 0..802");
  f.buffer = static_cast<u8*>(buffer);
  f.size = buffer && sized ? static_cast<u32>(blocks) * kBackupBlockBytes : 0;
  g_current = file;
}

s32 backupCurrentFile() { return g_current; }

void backupReleaseGraffitiFiles() {
  for (GraffitiFile& f : g_graffiti) {
    memFreeIfSet(f.buffer);
    f = GraffitiFile{};
  }
  g_current = kBackupFileSystem;
}

// Steps over two texts, each behind a 32-bit length, and a 32-bit pixel length. Texts of 5 and 4
// bytes move the offset to 9, 17 and then 21, where the pixels start. The answer points into data,
// so it lives only as long as data does and may be unaligned for 16-bit reads.
const u8* graffitiFilePixels(const u8* data, u64 size, s32 n) {
  if (!ZT_CHECK_TEXT(n >= 0 && n < kGraffitiFileCount, "graffiti size 0..2") || !data) return nullptr;
  u64 at = 0;
  const auto skipText = [&] {
    if (at + 4 > size) return false;
    u32 length;
    std::memcpy(&length, data + at, 4);
    // Added in 64 bits, so a length near 0xFFFFFFFF runs past size and is refused instead of
    // wrapping.
    at += 4 + static_cast<u64>(length);
    return at <= size;
  };
  if (!skipText() || !skipText()) return nullptr;
  at += 4;  // the pixel length: the size decides how many are taken
  // The offset may already lie beyond size here; comparing the sum, not a remainder, keeps that
  // case from underflowing.
  if (at + kGraffitiImagePixels[n] * 2ull > size) return nullptr;
  return data + at;
}

// Checking the longest texts covers the others: 14 characters for the short comments, 18 for the
// long ones. The strict comparison keeps a byte for the closing zero.
static_assert(std::char_traits<char>::length("ZUB_GRAFFITI_S") < sizeof(BackupFileHeader::shortComment));
static_assert(std::char_traits<char>::length("ZUBTOKWAVES XLARGE") < sizeof(BackupFileHeader::longComment));
