// Seeds of the loader's target: scripts of the built-in load lists with the files they read, a character's
// 'PTEX' and 'PLAY' blocks and the common block from the kit's block writer (textures from its PVR writer),
// and scripts of the other kinds whose files are a few zero bytes, as the loader tests have them.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/fuzz_input.h"
#include "common/load_script.h"
#include "kit/data_block.h"
#include "kit/pvr_writer.h"
#include "seeds/seeds.h"

namespace {

// The input for a script of the given pairs; files[(row, file)] where given, 32 zero bytes elsewhere.
fuzz::Bytes ScriptInput(const std::vector<std::pair<u8, u8>>& pairs,
                        const std::map<std::pair<s32, s32>, fuzz::Bytes>& files) {
  fuzz::FuzzInputWriter w;
  w.Byte(static_cast<u8>(pairs.size() - 1));
  for (const auto& [kind, index] : pairs) w.Byte(kind).Byte(index);
  for (const auto& file : fuzz::MakeLoadScript(pairs).files) {
    const auto it = files.find(file);
    w.Part(it == files.end() ? fuzz::Bytes(32, 0) : it->second);
  }
  return w.bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(loader) {
  // Character 0's blocks and the common block (kinds 5 and 6 read archive row 4).
  kit::DataBlock ptex(12);
  std::vector<u32> lists;
  const u32 group = kit::AddTextureGroup(
      ptex, {{kit::MakePvrTexture(1, 1, 8, 8, 1).File()}, {kit::MakePvrTexture(1, 1, 8, 8, 2).File()}}, &lists);
  kit::PtexRecord texRecord;
  texRecord.list = lists[0];
  texRecord.slots[7] = lists[1];
  kit::FinishPtex(ptex, group, {texRecord});
  kit::DataBlock play(12);
  const u32 node = kit::AddNode(play, 0);
  kit::PlayRecord record;
  record.model = node;
  kit::FinishPlay(play, {{1, node}}, {record});
  kit::DataBlock common(16);
  const u32 entry = kit::AddBytes(common, 8);
  const u32 commonGroup = kit::AddTextureGroup(common, {{kit::MakePvrTexture(1, 1, 8, 8, 9).File()}});
  kit::FinishCommon(common, commonGroup, {entry});
  out.Add("blocks",
          ScriptInput({{5, 0}, {6, 0}}, {{{4, 0}, ptex.bytes}, {{4, 1}, play.bytes}, {{4, 34}, common.bytes}}));
  out.Add("common", ScriptInput({{6, 0}}, {{{4, 34}, common.bytes}}));

  // Every other kind's first list that the target takes, with zero files.
  for (s32 kind = 0; kind < kLoadKindCount; ++kind) {
    if (kind == 5 || kind == 6 || loadKindListCount(kind) <= 0) continue;
    if (!fuzz::LoadListTaken(loadFileList(kind, 0))) continue;
    out.Add("kind-" + std::to_string(kind), ScriptInput({{static_cast<u8>(kind), 0}}, {}));
  }
}
