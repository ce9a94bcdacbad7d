// The skaters' tuning data.
//
// Given: every word of SkaterMoveParams; of CharaParams kind 0 the words at 0, 8, 12 to 72, 72 to 92,
// 104, 156, 160 to 188 and 192 to 288 (equal in every kind where the movement, air, knock-back and effect
// code says so). Placed by us: the ground-mode parameters named without an offset take the free words 96
// to 144 (see charaParams.h). Ours: the words 4, 148, 152, 256, 264, 292 and 636 (0), the probe sets at 296
// to 636 (see kProbeSets below), and for kinds 1 to 15 the health, spray cans,
// damage amounts, hold time and hold limit, within the ranges the game states (health 77..150, cans
// 7..50, damage 1..90, hold time 60..180, hold limit 3..15); their other words are kind 0's.
#include "SRCGAME/characters/charaParams.h"

#include <array>

namespace {

constexpr ParamWord I(s32 v) { return ParamWord{.i = v}; }
constexpr ParamWord F(float v) {
  ParamWord w{};
  w.f = v;
  return w;
}

constexpr std::array<ParamWord, 64> kMoveWords = {
    I(120),          I(60),          I(30),          F(0.9259259f), I(6),           I(30),
    F(2.777778f),    I(21),  // 0..28
    F(1.851852f),    I(18),          F(0.9259259f),  I(15),         I(6),           I(30),
    I(15),           I(180),  // 32..60
    I(360),          I(5461),        I(21845),       F(1.0f),       I(8192),        I(30947),
    F(1.0f),         I(8192),                                                                       // 64..92
    I(30947),        F(1.0f),        F(0.9259259f),  F(0.9259259f), F(3.333333f),   I(546),         // 96..116
    F(0.006481481f), F(0.5555556f),  F(0.01851852f), I(6371),       F(0.04629629f),                 // 120..136
    I(6371),         F(0.01851852f), I(0),           I(15),         F(35.0f),       F(10.0f),       // 140..160
    F(2.314815f),    I(8192),        I(10922),       F(0.5f),       F(2.777778f),   F(0.9259259f),  // 164..184
    F(3.086389f),    I(8192),        I(10922),       F(0.3f),       F(0.3f),        F(3.703704f),
    F(18.0f),  // 188..212
    F(18.0f),        I(14563),       I(5461),        I(10922),      I(60),          F(3.0f),
    F(0.0f),         F(0.0f),  // 216..244
    F(-10.0f),       I(0),     // 248, 252
};

constexpr std::array<ParamWord, 56> kTuningKind0 = {
    F(1.851852f), F(2.5f),      F(0.9259259f), F(1.388889f), F(1.666667f),  F(2.314815f),           // 72..92
    I(182),       F(1.851852f), F(4.6296296f), I(1820),      I(910),        F(1.851852f),  I(546),  // 96..120
    I(91),        I(910),       I(6371),       I(9),         I(5),          I(1820),       F(0.0f),
    F(0.0f),      I(25486),  // 124..156
    F(0.08f),     F(0.4f),      F(0.2f),       F(0.8f),      F(0.1f),       F(0.2f),       F(0.1f),
    F(0.4f),                                                                                          // 160..188
    F(17.0f),     I(36),        F(1.333f),     F(0.642f),    F(3.3333333f), F(0.462963f),  F(2.0f),   // 192..216
    F(0.5f),      I(6),         F(5.5555553f), F(0.462963f), F(0.0617284f), I(9),          F(17.0f),  // 220..244
    I(15),        F(2.5f),      I(0),          F(1.851852f), I(0),          F(2.7777777f), I(1820),
    I(182),                                           // 248..276
    I(27306),     F(3.0f),      F(6.0f),       I(0),  // 280..292
};

// Ours: the per-kind numbers of kinds 1 to 15 (kind 0's row is given).
struct KindRow {
  s32 health;
  s32 cans;
  s32 damage[10];
  float holdTime;
  s32 holdLimit;
};
constexpr KindRow kKindRows[16] = {
    {110, 20, {5, 5, 9, 9, 18, 14, 30, 9, 5, 5}, 60.0f, 9},  // given
    {100, 18, {5, 6, 10, 9, 20, 15, 32, 10, 5, 5}, 70.0f, 8},
    {120, 22, {4, 5, 8, 8, 16, 12, 28, 8, 4, 4}, 80.0f, 10},
    {90, 15, {6, 6, 11, 10, 22, 16, 35, 11, 6, 6}, 60.0f, 7},
    {130, 25, {4, 4, 8, 8, 15, 12, 26, 8, 4, 4}, 90.0f, 11},
    {105, 20, {5, 5, 9, 9, 18, 14, 30, 9, 5, 5}, 75.0f, 9},
    {77, 7, {8, 8, 14, 12, 28, 20, 45, 14, 8, 8}, 60.0f, 3},
    {150, 50, {1, 2, 4, 4, 8, 6, 12, 4, 1, 1}, 180.0f, 15},
    {115, 24, {5, 5, 9, 9, 18, 14, 30, 9, 5, 5}, 100.0f, 10},
    {95, 16, {6, 6, 10, 10, 20, 16, 34, 10, 6, 6}, 65.0f, 8},
    {125, 30, {4, 5, 8, 8, 16, 13, 27, 8, 4, 4}, 120.0f, 12},
    {85, 12, {7, 7, 12, 11, 25, 18, 40, 12, 7, 7}, 60.0f, 5},
    {140, 40, {3, 3, 6, 6, 12, 10, 20, 6, 3, 3}, 150.0f, 13},
    {110, 20, {5, 5, 9, 9, 18, 14, 30, 9, 5, 5}, 60.0f, 9},
    {100, 35, {10, 10, 20, 18, 40, 30, 90, 20, 10, 10}, 90.0f, 6},
    {135, 45, {2, 3, 5, 5, 10, 8, 16, 5, 2, 2}, 160.0f, 14},
};

// Ours: the five probe sets (296 ground, 364 the larger set, 432 air, 500 the second ground variant, 568
// the third), the same for every kind, from the skater's build: about 15 units tall, the head capsules of
// radius 3 standing at the feet, the hips and the head. The ground probes reach from 6 above the feet to 6
// below the ground, more than a frame's fall at the top speed on the steepest ramp; the front probe sits a
// little ahead so that a step is met before the feet reach it; the air foot probe hangs 0.5 below the feet,
// above the ground in the take-off frame, when the frame rises by the jump's first vertical speed (the back
// probe of the air set is not read). Kind words: segments meet faces of bit 0x1,
// capsules faces of bit 0x2.
constexpr s32 kProbeSegmentKind = 0x1;
constexpr s32 kProbeCapsuleKind = 0x2;
constexpr CharaProbeTemplate kProbeSets[5] = {
    {{{0.0f, 6.0f, 1.0f}, {0.0f, -6.0f, -1.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, {0.0f, 13.0f, 0.0f}},
     {kProbeSegmentKind, kProbeCapsuleKind}},
    {{{0.0f, 8.0f, 2.0f}, {0.0f, -8.0f, -2.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, {0.0f, 13.0f, 0.0f}},
     {kProbeSegmentKind, kProbeCapsuleKind}},
    {{{0.0f, -0.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, {0.0f, 13.0f, 0.0f}},
     {kProbeSegmentKind, kProbeCapsuleKind}},
    {{{0.0f, 6.0f, 0.0f}, {0.0f, -6.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, {0.0f, 13.0f, 0.0f}},
     {kProbeSegmentKind, kProbeCapsuleKind}},
    {{{0.0f, 6.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, {0.0f, 13.0f, 0.0f}},
     {kProbeSegmentKind, kProbeCapsuleKind}},
};

constexpr CharaParams Block(const KindRow& row) {
  CharaParams p{};
  p.healthMax = row.health;
  p.gestureSet = 1;
  p.sprayCansMax = row.cans;
  p.holdTime = row.holdTime;
  p.holdDrain = 1.0f;
  p.holdPressDrain = 3.0f;
  p.lowHealth = 22;
  for (int i = 0; i < 10; ++i) p.damage[i] = row.damage[i];
  for (int i = 0; i < 56; ++i) p.tuning[i] = kTuningKind0[i];
  p.tuning[(kParamHoldLimit - 72) / 4] = I(row.holdLimit);
  for (int i = 0; i < 5; ++i) p.probes[i] = kProbeSets[i];
  return p;
}

constexpr std::array<CharaParams, 16> MakeBlocks() {
  std::array<CharaParams, 16> blocks{};
  for (int k = 0; k < 16; ++k) blocks[k] = Block(kKindRows[k]);
  return blocks;
}
constexpr std::array<CharaParams, 16> kBlocks = MakeBlocks();

constexpr SkaterMoveParams MoveBlock() {
  SkaterMoveParams m{};
  for (int i = 0; i < 64; ++i) m.words[i] = kMoveWords[i];
  return m;
}

}  // namespace

static_assert(kMoveWords.size() == 64 && kTuningKind0.size() == 56);

SkaterMoveParams skaterMoveParams = MoveBlock();
const CharaParams* charaParamsTable[kCharaKindCount] = {
    &kBlocks[0],  &kBlocks[1],  &kBlocks[2],  &kBlocks[3],  &kBlocks[4],  &kBlocks[5],
    &kBlocks[6],  &kBlocks[7],  &kBlocks[8],  &kBlocks[9],  &kBlocks[10], &kBlocks[11],
    &kBlocks[12], &kBlocks[13], &kBlocks[14], &kBlocks[15], &kBlocks[0]};

const CharaParams* charaParamsProgram(s32 kind) { return &kBlocks[kind >= 0 && kind < 16 ? kind : 0]; }

void charaParamsRestore() {
  skaterMoveParams = MoveBlock();
  for (s32 k = 0; k < kCharaKindCount; ++k) charaParamsTable[k] = charaParamsProgram(k == kCharaKindSelected ? 0 : k);
}
