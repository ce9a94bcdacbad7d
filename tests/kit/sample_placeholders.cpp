#include "kit/sample_placeholders.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/musicData.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "kit/ogg_writer.h"
#include "kit/pvr_writer.h"
#include "kit/sound_bank_writer.h"

namespace kit {

namespace {

constexpr uint32_t kConsoleBase = 0x8C000000u;
constexpr uint32_t kConsoleSize = 0x01000000u;
constexpr uint32_t kNominalBase = 0x20000000u;
constexpr uint32_t kDataPlaceholderBytes = 32;
// A texture of the fill-in files: 8 x 8 texels of RGB565, twiddled (header and texels: 144 bytes).
constexpr unsigned kTextureSide = 8;
constexpr uint8_t kTexturePixelFormat = 1;
constexpr uint8_t kTextureDataFormat = 1;
// The voice streams: a tenth of a second of a quiet tone, mono.
constexpr int kVoiceRate = 22050;
constexpr int kVoiceFrames = kVoiceRate / 10;
constexpr double kVoiceHz = 330.0;
constexpr double kVoiceAmplitude = 3000.0;

// Where a place lies inside the console memory, as an offset: console addresses, nominal image addresses
// and addresses inside the image as this process maps it. False for anything else (a place the owner fills in).
bool ConsoleOffset(uint32_t address, uint32_t* offset) {
  const uint32_t bases[] = {kConsoleBase, kNominalBase, host::kImageBase};
  for (uint32_t base : bases) {
    if (address >= base && address - base < kConsoleSize) {
      *offset = address - base;
      return true;
    }
  }
  return false;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  std::memcpy(bytes.data() + at, &value, 4);
}

void PutBytes(std::vector<uint8_t>& bytes, size_t at, const std::vector<uint8_t>& what) {
  if (bytes.size() < at + what.size()) bytes.resize(at + what.size(), 0);
  std::copy(what.begin(), what.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<uint8_t> Texture(uint32_t seed) {
  return MakePvrTexture(kTexturePixelFormat, kTextureDataFormat, kTextureSide, kTextureSide, seed).File();
}

// The offsets inside the file of every texture the entry's group names: each list entry's data address
// (type 0) or each item's image (type 1), counted from the entry's place. A group the program does not
// know yet, or a place it fills in later, gives one texture at the file's start.
std::vector<uint32_t> TextureOffsets(const LoadFileEntry& e) {
  std::vector<uint32_t> offsets;
  uint32_t place = 0;
  if (e.textures && ConsoleOffset(static_cast<uint32_t>(e.destination), &place)) {
    auto add = [&](uint32_t address) {
      uint32_t at = 0;
      if (ConsoleOffset(address, &at) && at >= place) offsets.push_back(at - place);
    };
    if (e.type == kLoadTextures) {
      for (const auto* item = static_cast<const TextureGroupItem*>(e.textures); item->list; ++item)
        for (uint32_t j = 0; j < item->list->count; ++j) add(item->data[j]);
    } else {
      for (const auto* item = static_cast<const TextureMemGroupItem*>(e.textures); item->entries; ++item)
        add(item->image);
    }
  }
  if (offsets.empty()) offsets.push_back(0);
  return offsets;
}

std::vector<uint8_t> TextureFile(const LoadFileEntry& e, uint32_t seed) {
  std::vector<uint8_t> file;
  uint32_t n = 0;
  for (uint32_t at : TextureOffsets(e)) PutBytes(file, at, Texture(seed + n++));
  return file;
}

// A texture group inside a block, as the relocation reads it: one item, its list of one entry, the data
// array and the texture; answers the group's offset. Offsets are from the block's start.
uint32_t BlockTextureGroup(std::vector<uint8_t>& block, uint32_t at, uint32_t seed) {
  const uint32_t group = at, list = at + 12, entries = list + 8, data = entries + 12, texture = (data + 4 + 31) & ~31u;
  Put32(block, group, list);
  Put32(block, group + 4, data);
  Put32(block, group + 8, 0);
  Put32(block, list, entries);
  Put32(block, list + 4, 1);
  Put32(block, entries + 8, 0);
  Put32(block, data, texture);
  PutBytes(block, texture, Texture(seed));
  return group;
}

// A 'PTEX' block whose texture group holds one texture and whose texture table holds no character.
std::vector<uint8_t> TexBlock(uint32_t seed) {
  std::vector<uint8_t> block;
  PutBytes(block, 0, {'P', 'T', 'E', 'X'});
  constexpr uint32_t kTable = 16, kTableRecord = 100;
  Put32(block, 8, kTable);
  Put32(block, kTable, 0xFFFFFFFFu);  // the end record
  block.resize(kTable + kTableRecord, 0);
  Put32(block, 4, BlockTextureGroup(block, kTable + kTableRecord, seed));
  return block;
}

// A 'PLAY' block with an empty typed list and no character's resources.
std::vector<uint8_t> PlayBlock() {
  std::vector<uint8_t> block;
  PutBytes(block, 0, {'P', 'L', 'A', 'Y'});
  constexpr uint32_t kList = 12, kTable = 20, kTableRecord = 140;
  Put32(block, 4, kList);
  Put32(block, 8, kTable);
  Put32(block, kTable, 0xFFFFFFFFu);
  block.resize(kTable + kTableRecord, 0);
  return block;
}

// The common block: a texture group of one texture and a pointer table whose entries are all none.
std::vector<uint8_t> CommonBlock(uint32_t seed) {
  constexpr uint32_t kTable = 16, kEntries = 64;
  std::vector<uint8_t> block(kTable + 4 * kEntries, 0);
  Put32(block, 8, kEntries);
  Put32(block, 12, kTable);
  Put32(block, 4, BlockTextureGroup(block, kTable + 4 * kEntries, seed));
  return block;
}

std::vector<uint8_t> Placeholder(const LoadFileEntry& e, uint32_t seed) {
  switch (e.type) {
    case kLoadTextures:
    case kLoadMemTextures: return TextureFile(e, seed);
    case kLoadSoundBank:
    case kLoadSoundBankSlot: return BuildSoundBank({});
    case kLoadPlayBlock: return PlayBlock();
    case kLoadTexBlock: return TexBlock(seed);
    case kLoadCommonBlock: return CommonBlock(seed);
    default: return std::vector<uint8_t>(kDataPlaceholderBytes, 0);
  }
}

}  // namespace

void AddSamplePlaceholders(SampleArchives& archives) {
  // The owners' texture groups are what the program reads the files with; these owners fill theirs in
  // at start-up, so they are asked here too.
  bootTexturesRegister();
  nameEntryFontsRegister();
  auto give = [&](const LoadFileEntry* list) {
    for (const LoadFileEntry* e = list; e && e->archive != kArchiveListEnd; ++e) {
      if (e->archive < 0 || e->archive >= kArchiveCount || e->file < 0) continue;
      std::map<int32_t, std::vector<uint8_t>>& files = archives[e->archive];
      if (files.count(e->file)) continue;
      files[e->file] = Placeholder(*e, static_cast<uint32_t>(e->archive) << 16 | static_cast<uint32_t>(e->file));
    }
  };
  for (int32_t kind = 0; kind < kLoadKindCount; ++kind)
    for (int32_t i = 0; i < loadKindListCount(kind); ++i) give(loadFileList(kind, i));
  give(loadSoundBankAltList());

  // The voice stream plays the radio and DJ rows straight from their archives.
  std::vector<uint8_t> voice;
  auto stream = [&](const SoundStreamEntry* rows, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
      const SoundStreamEntry& row = rows[n];
      if (row.partition < 0 || row.partition >= kArchiveCount || row.file < 0) continue;
      std::map<int32_t, std::vector<uint8_t>>& files = archives[row.partition];
      if (files.count(row.file)) continue;
      if (voice.empty())
        voice = EncodeOgg(SinePcm(kVoiceFrames, 1, kVoiceRate, kVoiceHz, kVoiceAmplitude), 1, kVoiceRate);
      files[row.file] = voice;
    }
  };
  stream(radioTable(), kRadioRowCount);
  stream(djTable(), kDjRowCount);
}

}  // namespace kit
