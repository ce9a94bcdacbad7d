/*
 * Builds a texture block and a play block in host memory, copies both into the player slot's area,
 * relocates them there and looks the records up by kind. Both records carry the same id, which is
 * what the two lookups are given.
 */
#include "kit/chara_data_writer.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "kit/data_block.h"

namespace kit {

CharaDataPlaced PlaceCharaData(int playerSlot, int kind) {
  const uint32_t at = kPlayerSlotBase[playerSlot];

  DataBlock tex(12);
  const std::vector<uint8_t> pvr(40, 0x11);
  std::vector<std::vector<std::vector<uint8_t>>> lists(1 + kPtexSlotCount, {pvr});
  std::vector<uint32_t> listOffsets;
  const uint32_t group = AddTextureGroup(tex, lists, &listOffsets);
  PtexRecord t;
  t.id = kind;
  t.list = listOffsets[0];
  // List 0 belongs to the record itself, so slot i takes list i + 1.
  for (int i = 0; i < kPtexSlotCount; ++i) t.slots[i] = listOffsets[1 + i];
  FinishPtex(tex, group, {t});

  DataBlock play(12);
  PlayRecord r;
  r.id = kind;
  r.model = AddNode(play, 0);
  for (int i = 0; i < kPlaySlotCount; ++i)
    if (i < 24 || (i >= 28 && i <= 31)) r.slots[i] = AddNode(play, 0);
  FinishPlay(play, {}, {r});

  std::memcpy(ImagePtr(at), tex.bytes.data(), tex.bytes.size());
  // The texture block must end before kPlayBlockOffset, or this copy would overwrite its tail.
  std::memcpy(ImagePtr(at + kPlayBlockOffset), play.bytes.data(), play.bytes.size());
  texBlockRelocate(ImagePtr(at));
  playBlockRelocate(ImagePtr(at + kPlayBlockOffset));
  return {playDataFind(kind), playTexFind(kind)};
}

}  // namespace kit
