// Seeds of the event objects: chunk streams of the kinds the texture-chunk walk sizes, and event files
// whose commands make every family of object over records written with the kit's chunk writer.
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "common/fuzz_support.h"
#include "kit/collision_writer.h"
#include "seeds/seeds.h"

namespace {

// The event commands hold full addresses inside this region, so the records are of use only when
// loaded back at this same address.
constexpr u32 kRecordsAddress = 0x20F00000u;

// Keeps the low 32 bits of the address, which is enough for records in the image.
s32 Word(const void* p) { return static_cast<s32>(reinterpret_cast<uintptr_t>(p)); }

// Copies the words in the machine's own byte order, two bytes each.
fuzz::Bytes Halves(const std::vector<u16>& words) {
  fuzz::Bytes out(2 * words.size());
  std::memcpy(out.data(), words.data(), out.size());
  return out;
}

struct File {
  std::vector<EventCommand> commands;
  u32 used = 0;
};

// A one-node model whose polygon list has a texture chunk and a strip chunk of one triangle.
ObjectNode* Model(kit::ImageArena& arena) {
  // The list ends with 0x00FF; the allocation below leaves one more half-word after it.
  const std::vector<u16> words = {kCnkBlend, 8, 0xC002, kCnkStrip, 4, 1, 3, 0, 1, 0x00FF};
  auto* list = static_cast<u16*>(arena.Bytes(u32(2 * words.size() + 2)));
  std::memcpy(list, words.data(), 2 * words.size());
  auto* model = arena.Put(ChunkModel{nullptr, list, {0, 0, 0}, 0});
  // Child and sibling stay null, which makes this a tree of a single node.
  ObjectNode node{};
  node.model = model;
  node.scale[0] = node.scale[1] = node.scale[2] = 1.0f;
  return arena.Put(node);
}

// Makes n keys at frames 0 to n - 1 for position, angle and scale. With n = 3 the last key is at
// (2, 0, -2), turned by 0x800, with a scale of 1.
MotionRecord* Path(kit::ImageArena& arena, s32 n) {
  std::vector<EventPathKey> p, s;
  std::vector<EventPathAngleKey> r;
  for (s32 i = 0; i < n; ++i) {
    p.push_back({i, float(i), 0.0f, float(-i)});
    r.push_back({i, 0, 0x400 * i, 0});
    s.push_back({i, 1.0f, 1.0f, 1.0f});
  }
  auto* keys =
      arena.Put(EventPathKeys{arena.PutArray(p), arena.PutArray(r), arena.PutArray(s), u32(n), u32(n), u32(n)});
  // The key header travels in a field typed as u32*, so whoever reads the path must cast it back
  // to EventPathKeys.
  return arena.Put(MotionRecord{reinterpret_cast<u32*>(keys), u32(n), 0, 0});
}

// Stores the stream and the commands as parts of their own and then the first used bytes of the
// records as the rest.
fuzz::Bytes Input(const fuzz::Bytes& stream, const std::vector<EventCommand>& commands, u32 used) {
  fuzz::FuzzInputWriter w;
  w.Part(stream);
  fuzz::Bytes list(commands.size() * sizeof(EventCommand));
  std::memcpy(list.data(), commands.data(), list.size());
  w.Part(list);
  const u8* base = ImagePtr<const u8>(kRecordsAddress);
  return w.Rest(fuzz::Bytes(base, base + used)).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(event_objects) {
  fuzz::MapImage();
  // Clears as many bytes as the arena may use, so gaps between records are zero and the inputs
  // come out the same on every run.
  std::memset(ImagePtr(kRecordsAddress), 0, 0x10000);
  kit::ImageArena arena(kRecordsAddress, kRecordsAddress + 0x10000u);
  char* text = static_cast<char*>(arena.Bytes(16));
  std::strcpy(text, "LABEL");
  ObjectNode* model = Model(arena);
  std::vector<TextureNameEntry> entries(4);
  TextureList* textures = arena.Put(TextureList{arena.PutArray(entries), 4});
  // The motion is placed first and gets its track two steps later. Its four frames match the four
  // points of the track.
  ZbMotion* motion = arena.Put(ZbMotion{1, 4, nullptr});
  ZbMotionTrack track{kZbPosition, arena.PutArray(std::vector<Point3>(4, Point3{1, 2, 3})), nullptr, nullptr};
  motion->tracks = arena.Put(track);
  MotionRecord* path = Path(arena, 6);
  MotionRecord* shortPath = Path(arena, 2);
  // Takes four more bytes just to learn where the arena stands. Records placed after this would
  // fall outside the copied part, though commands could still name them.
  const u32 used = static_cast<u32>(static_cast<u8*>(arena.Bytes(4)) - ImagePtr<u8>(kRecordsAddress));
  float period = 2.0f;
  s32 periodBits;
  // Command arguments are integers, so the float's bits are copied unchanged: 2.0 becomes
  // 0x40000000.
  std::memcpy(&periodBits, &period, 4);

  // Order matters: the 45 commands for 2 and 3 hand over a model and textures before later
  // commands name the same numbers again.
  const std::vector<EventCommand> actors = {
      {26, 10, 20, Word(text), 3},
      {27, 10, 20, Word(text), -1},
      {33, 1, 0, 0, 0},
      {34, 0, 1, 2, 3},
      {36, 0, Word(path), 0, 0},
      {38, 0, Word(motion), 0, 0},
      {41, 0, 0x1000D, 5, 0},
      {45, 2, Word(model), Word(textures), 0x02},
      {47, 2, Word(path), 1, 0},
      {49, 2, Word(motion), 0, 0},
      {55, 2, periodBits, 0, 0},
      {45, 3, Word(model), Word(textures), 0x08},
      {50, 3, Word(path), 0, 0},
      {54, 3, 1, 4, 0},
      {44, 0, 0, 0, 0},
      {31, 0, 0, 0, 0},
  };
  out.Add("actors", Input(Halves({1, 8, 0xE001, 17, 1, 0, 64, 2, 0, 0, 0x00FF}), actors, used));

  // Command 93 gets two paths of different length, six keys and two.
  const std::vector<EventCommand> effects = {
      {33, 1, 4, 0, 0}, {38, 4, Word(motion), 0, 0},
      {91, 1, 2, 3, 0}, {92, 0, 1, 2, 3},
      {92, 1, 1, 2, 3}, {93, Word(path), Word(shortPath), 0, 0},
      {94, 1, 2, 3, 2}, {95, 4, -1, 0, 0},
  };
  out.Add("effects", Input(Halves({9, 0x4000, 23, 0, 65, 1, 0, 0x80}), effects, used));

  // Reuses the path and motion made above. Nothing has been added to the arena since used was
  // measured, so the same size serves all three inputs.
  const std::vector<EventCommand> skaters = {
      {57, 0, 0, 0, 0}, {58, 1, 2, 3, 0}, {59, Word(path), 0, 0, 0}, {60, 19, 15, 0, 0}, {61, Word(motion), 1, 5, 0},
      {64, 0, 0, 0, 0}, {65, 0, 0, 0, 0}, {67, 20, 3, 0, 0},         {69, 0, 0, 0, 0},   {72, Word(path), 0, 0, 0},
      {73, 5, 2, 0, 0}, {77, 3, 2, 0, 0}, {78, 1, 0, 0, 0},          {79, 0, 0, 0, 0},
  };
  out.Add("skaters", Input(Halves({0, 1, 2, 3, 8}), skaters, used));
}
