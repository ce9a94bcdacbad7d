// Given values: the title, card and volume rows' words, the titles' z and district 3's place, the rows'
// scale, the volume row's place and the card's range of z, the tutorial rows, the text places. Ours (the
// project's sample data): every map view (centre, z, scale, model word), the rows' z within the given range,
// the x and y of rows not given (0), the pause motions of the title rows (none) and of the plain row (0x160).
#include "SRCGAME/stageplay/pauseLayout.h"

namespace {

using stageplayslot::kMapModels;

constexpr float kRowScale = 0.0385f;
constexpr float kTitleZ = -1.77f;
constexpr u32 kNone = 0;

// The offsets do not rise with the district (1 has 0x120, 2 has 0x118), so they are listed and
// cannot be computed. The intro motions below do step evenly by 8.
constexpr u32 kTitleModels[kPauseDistricts] = {0x110, 0x120, 0x118, 0x128, 0x130, 0x138};
constexpr u32 kTitleIntroMotions[kPauseDistricts] = {0x114, 0x11C, 0x124, 0x12C, 0x134, 0x13C};

// Builds the title row at compile time. Models and motions go in as addresses of words in the
// stage-play block, so a reader must fetch the word to reach the data: district 1 names the word
// at 0x120. Only district 3 is shifted, to (-0.06, 0.03).
constexpr PauseLayoutRow TitleRow(s32 d) {
  const float x = d == 3 ? -0.06f : 0.0f;
  const float y = d == 3 ? 0.03f : 0.0f;
  return {x,
          y,
          kTitleZ,
          kRowScale,
          kPauseRowTitle,
          StagePlayWord(kTitleModels[d]),
          kNone,
          StagePlayWord(kTitleIntroMotions[d])};
}
// From the title at -1.77 to the last row at -1.84, each row of a pause card has its own z, so no
// two lie at the same depth.
constexpr PauseLayoutRow kRow0{0.0f, 0.0f, -1.80f, kRowScale, kPauseRowHidden0, StagePlayWord(0x140), kNone, kNone};
constexpr PauseLayoutRow kRow1{0.0f, 0.0f, -1.81f, kRowScale, kPauseRowHidden1, StagePlayWord(0x14C), kNone, kNone};
constexpr PauseLayoutRow kRowPlain{
    0.0f, 0.0f, -1.82f, kRowScale, kPauseRowPlain, StagePlayWord(0x158), StagePlayWord(0x160), StagePlayWord(0x15C)};
constexpr PauseLayoutRow kRowVolume{
    -1.2f, -0.335f, -1.83f, kRowScale, kPauseRowVolume, StagePlayWord(0x164), kNone, StagePlayWord(0x168)};
constexpr PauseLayoutRow kRow5{0.0f, 0.01f, -1.84f, kRowScale, kPauseRowHidden5, StagePlayWord(0x16C), kNone, kNone};
// All fields are 0, and the model of 0 is what ends a table. Each layout needs this row last,
// since the layout functions return no length.
constexpr PauseLayoutRow kEnd{};

// Six rows and the end row fill the 7 places of each district's array. A row added here needs the
// array size raised as well.
#define ZT_PAUSE_LAYOUT(d) \
  { TitleRow(d), kRow0, kRow1, kRowPlain, kRowVolume, kRow5, kEnd }
constexpr PauseLayoutRow kPauseLayouts[kPauseDistricts][7] = {ZT_PAUSE_LAYOUT(0), ZT_PAUSE_LAYOUT(1),
                                                              ZT_PAUSE_LAYOUT(2), ZT_PAUSE_LAYOUT(3),
                                                              ZT_PAUSE_LAYOUT(4), ZT_PAUSE_LAYOUT(5)};
#undef ZT_PAUSE_LAYOUT
// The pause card without its first two hidden rows: four rows and the end row, 5 in all.
#define ZT_INTRO_LAYOUT(d) \
  { TitleRow(d), kRowPlain, kRowVolume, kRow5, kEnd }
// District 3 starts with the end row, which keeps the later districts at their own index and makes
// pauseIntroLayout answer null for it.
constexpr PauseLayoutRow kIntroLayouts[kPauseDistricts][5] = {
    ZT_INTRO_LAYOUT(0), ZT_INTRO_LAYOUT(1), ZT_INTRO_LAYOUT(2), {kEnd}, ZT_INTRO_LAYOUT(4), ZT_INTRO_LAYOUT(5)};
#undef ZT_INTRO_LAYOUT

constexpr u32 Tutorial(u32 offset) { return kTutorialDataConsole + offset; }
// All three rows share one place and scale. The third has no pause motion, which its 0 says.
constexpr PauseLayoutRow kTutorialLayout[4] = {
    {0.0f, 0.0f, -1.8f, 0.037f, kPauseRowHidden0, Tutorial(0x000), Tutorial(0x010), Tutorial(0x00C)},
    {0.0f, 0.0f, -1.8f, 0.037f, kPauseRowHidden0, Tutorial(0x004), Tutorial(0x01C), Tutorial(0x014)},
    {0.0f, 0.0f, -1.8f, 0.037f, kPauseRowHidden0, Tutorial(0x008), kNone, Tutorial(0x018)},
    kEnd,
};

// Ours: one model word per view, ended by 0.
constexpr u32 MapWord(s32 d, s32 v) { return StagePlayWord(kMapModels + 4 * static_cast<u32>(6 * d + v)); }
// Each view gets its own list of one word and the closing 0. MapWord allows six words a district,
// so district 2's view 3 takes word 6 * 2 + 3 = 15, 60 bytes after kMapModels.
#define ZT_MAP_MODELS(d)                                                                                  \
  {                                                                                                       \
    {MapWord(d, 0), 0}, {MapWord(d, 1), 0}, {MapWord(d, 2), 0}, {MapWord(d, 3), 0}, {MapWord(d, 4), 0}, { \
      MapWord(d, 5), 0                                                                                    \
    }                                                                                                     \
  }
// Lists exist for all six view slots of each district, also where the view arrays below use fewer.
constexpr u32 kMapModelLists[kPauseDistricts][kPauseMapViewsMax][2] = {
    ZT_MAP_MODELS(0), ZT_MAP_MODELS(1), ZT_MAP_MODELS(2), ZT_MAP_MODELS(3), ZT_MAP_MODELS(4), ZT_MAP_MODELS(5)};
#undef ZT_MAP_MODELS

// Ours: the area views closer in, the whole-district view (the last) farther out.
constexpr PauseMapView View(s32 d, s32 v, float scale) { return {320, 240, -2.0f, scale, kMapModelLists[d][v]}; }
const PauseMapView kViews0[5] = {View(0, 0, 0.6f), View(0, 1, 0.6f), View(0, 2, 0.6f), View(0, 3, 0.6f),
                                 View(0, 4, 0.3f)};
const PauseMapView kViews1[5] = {View(1, 0, 0.6f), View(1, 1, 0.6f), View(1, 2, 0.6f), View(1, 3, 0.6f),
                                 View(1, 4, 0.3f)};
const PauseMapView kViews2[6] = {View(2, 0, 0.6f), View(2, 1, 0.6f), View(2, 2, 0.6f),
                                 View(2, 3, 0.6f), View(2, 4, 0.6f), View(2, 5, 0.3f)};
const PauseMapView kViews4[1] = {View(4, 0, 0.4f)};
const PauseMapView kViews5[1] = {View(5, 0, 0.4f)};

struct ViewList {
  const PauseMapView* views;
  s32 count;
};
// The counts are written by hand and must match the array sizes above. The empty entry for
// district 3 keeps districts 4 and 5 at their index.
const ViewList kViewLists[kPauseDistricts] = {{kViews0, 5}, {kViews1, 5}, {kViews2, 6},
                                              {nullptr, 0}, {kViews4, 1}, {kViews5, 1}};

constexpr PauseTextPlace kTextPlaces[5] = {
    {136, 160, 184, 200}, {136, 205, 184, 165}, {136, 205, 136, 165}, {86, 205, 86, 165}, {116, 205, 116, 165}};

bool District(s32 d) { return d >= 0 && d < kPauseDistricts; }

}  // namespace

// An unknown district and district 3 both answer null with a count of 0, so a loop over the count
// needs no extra test. The views are static data that the caller must not free.
const PauseMapView* pauseMapViews(s32 district, s32* count) {
  const ViewList list = District(district) ? kViewLists[district] : ViewList{nullptr, 0};
  if (count) *count = list.count;
  return list.views;
}

const PauseLayoutRow* pausePauseLayout(s32 district) { return District(district) ? kPauseLayouts[district] : nullptr; }

const PauseLayoutRow* pauseIntroLayout(s32 district) {
  // The range is tested first because the second test indexes the table with the district.
  if (!District(district) || kIntroLayouts[district][0].model == 0) return nullptr;
  return kIntroLayouts[district];
}

const PauseLayoutRow* pauseTutorialLayout() { return kTutorialLayout; }

// A reference must always name an entry, so a word such as -1 or 5 falls back to entry 0.
const PauseTextPlace& pauseTextPlace(s32 language) { return kTextPlaces[language >= 0 && language < 5 ? language : 0]; }
