// The walk classes and the reactions are given in full. Ours: the places of the sets' blocks (in the header)
// and the sets' texture lists: one list a set, shared by all its models, of four textures named by the
// global indexes 800 + 4 x set + k.
#include "SRCGAME/enemies/pathWalkerData.h"

#include "KAPPO/kpTex.h"

namespace {

constexpr PathWalkerSpeedClass kStill{0.0f, 0, 0};
constexpr PathWalkerSpeedClass kStroll{0.2777778f, 0, 0};
constexpr PathWalkerSpeedClass kRush{2.7777777f, 0, 0};

constexpr s32 kSetTextures = 4;
constexpr s32 kSetTextureIndexFirst = 800;

// A list and the entries it points at live side by side, so both last as long as the set.
struct SetTextures {
  TextureNameEntry entries[kSetTextures];
  TextureList list;
};

// The list stays zeroed here because the set is returned by value, and a pointer to the local
// entries could dangle. For set 2 the entries get global indexes 808 to 811.
SetTextures MakeSet(s32 set) {
  SetTextures t{};
  for (s32 k = 0; k < kSetTextures; ++k) {
    t.entries[k].name = nullptr;
    t.entries[k].attributes = KPD_TEXATTR_GLOBALINDEX;
    t.entries[k].globalIndex = kSetTextureIndexFirst + kSetTextures * set + k;
  }
  return t;
}

SetTextures g_sets[kPathWalkerSets] = {MakeSet(0), MakeSet(1), MakeSet(2), MakeSet(3)};

}  // namespace

// Indexed by walk class, so the order is fixed. Class 10, for example, stands still and has sound
// 18 at an interval of 300 frames.
const PathWalkerSpeedClass pathWalkerSpeedClasses[kPathWalkerClasses] = {
    kStroll,              // 0
    kStroll,              // 1
    {0.18518518f, 0, 0},  // 2
    kStroll,              // 3
    {0.46296296f, 0, 0},  // 4
    {0.37037036f, 0, 0},  // 5
    kStill,               // 6
    kStill,               // 7
    kStill,               // 8
    kStill,               // 9
    {0.0f, 18, 300},      // 10
    kStill,               // 11
    {0.0f, 20, 300},      // 12
    {0.0f, 17, 300},      // 13
    kStill,               // 14
    kStill,               // 15
    kStill,               // 16
    kStill,               // 17
    kStill,               // 18
    kStill,               // 19
    kStill,               // 20
    kStill,               // 21
    kRush,                // 22
    kRush,                // 23
    kStill,               // 24
};

// Indexed by model, nine to a row: the sixth row starts at model 45. Only models 43 to 46 hold
// negative reaction values, and every ambient sound is 0.
const PathWalkerReaction pathWalkerReactions[kPathWalkerModels] = {
    {0, 0, 0},   {0, 1, 0},   {0, 2, 0},  {0, 3, 0},  {0, 4, 0},  {0, 5, 0},  {0, 0, 0},  {0, 6, 0},  {0, 7, 0},
    {0, 8, 0},   {0, 9, 0},   {0, 10, 0}, {0, 11, 0}, {0, 6, 0},  {0, 12, 0}, {0, 13, 0}, {0, 2, 0},  {0, 6, 0},
    {0, 7, 0},   {0, 8, 0},   {0, 9, 0},  {0, 14, 0}, {0, 10, 0}, {0, 11, 0}, {0, 0, 0},  {0, 8, 0},  {0, 23, 0},
    {0, 24, 0},  {0, 22, 0},  {0, 21, 0}, {0, 25, 0}, {0, 1, 0},  {0, 26, 0}, {0, 26, 0}, {0, 4, 0},  {0, 9, 0},
    {0, 10, 0},  {0, 15, 0},  {0, 12, 0}, {0, 13, 0}, {0, 9, 0},  {0, 6, 0},  {0, 3, 0},  {0, -5, 0}, {0, -5, 0},
    {0, -10, 0}, {0, -11, 0}, {0, 1, 0},  {0, 3, 0},  {0, 6, 0},  {0, 10, 0}, {0, 7, 0},  {0, 2, 0},  {0, 21, 0},
    {0, 14, 0},  {0, 16, 0},  {0, 13, 0}, {0, 26, 0}, {0, 7, 0},  {0, 9, 0},  {0, 12, 0}, {0, 6, 0},  {0, 14, 0},
    {0, 0, 0},   {0, 12, 0},  {0, 2, 0},  {0, 8, 0},  {0, 3, 0},  {0, 10, 0}, {0, 4, 0},  {0, 11, 0}, {0, 6, 0},
    {0, 13, 0},  {0, 5, 0},   {0, 7, 0},  {0, 1, 0},
};

// The answer points into g_sets, so the caller must not free it. The model only decides whether
// there is a list, not which one.
TextureList* pathWalkerSetTextures(s32 set, s32 model) {
  if (set < 0 || set >= kPathWalkerSets || model < 0 || model >= kPathWalkerModels) return nullptr;
  // Set 3 starts at model 59, so model 58 gets null there but a list in sets 0 to 2.
  if (set == 3 && model < kPathWalkerSetModelFirst) return nullptr;
  SetTextures& t = g_sets[set];
  // Set on each call, when the entries are at their final address in g_sets; repeating it writes
  // the same values.
  t.list = {t.entries, kSetTextures};
  return &t.list;
}
