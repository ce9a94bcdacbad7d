/*
 * Keeps two sets of light values, g_light and g_color, and moves them toward table rows. An init
 * call loads a set's values and table and switches it on; the set and fade calls then pick rows.
 * stageLightStep advances the fades and turns the stage light's direction, and stageLightsApply
 * after it hands the results out. The off calls clear just the switch, so values and tables stay
 * in place.
 */
#include "SRCGAME/stages/stageLight.h"

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// A set of values faded together toward a row.
template <int N>
struct Fade {
  float value[N] = {};
  float step[N] = {};
  float frames = 0.0f;

  // Spreads the distance evenly: from 0 to 8 over 4 frames the step is 2, reached at the fourth
  // Step. A count of 0 or less cannot be divided by and sets the target at once.
  void StartTo(const float* target, s32 count) {
    if (count <= 0) {
      SetTo(target);
      return;
    }
    frames = static_cast<float>(count);
    for (int k = 0; k < N; ++k) step[k] = (target[k] - value[k]) / frames;
  }
  void SetTo(const float* target) {
    for (int k = 0; k < N; ++k) value[k] = target[k];
    frames = 0.0f;
    for (float& s : step) s = 0.0f;
  }
  // Counts down before adding. With 2 frames the calls leave 1, then 0, and both add; the third
  // falls below 0, clears the steps and adds nothing, so the value rests on the target.
  void Step() {
    frames -= 1.0f;
    if (frames < 0.0f) {
      frames = 0.0f;
      for (float& s : step) s = 0.0f;
    }
    for (int k = 0; k < N; ++k) value[k] += step[k];
  }
};

// Colour factors 0-2, base direction 3-5, intensity 6, ambient 7.
struct StageLight {
  s32 on = 0;
  Fade<8> fade;
  // World space after UnitFromBase, the current matrix's space after stageLightStep.
  Vector3 unit{};
  const StageLightRow* table = nullptr;
};

// Light colour 0-2, ambient colour 3-5, direction 6-8.
struct CharaLight {
  s32 on = 0;
  Fade<9> fade;
  const StageColorRow* table = nullptr;
  // The caller's memory, written at each stageLightsApply while the set is on, so it must outlive
  // that; null destinations are skipped.
  u32* lightColor = nullptr;
  u32* ambientColor = nullptr;
  float* direction = nullptr;
};

StageLight g_light;
CharaLight g_color;

// A zero direction stays zero: a fade turning the light round passes through it.
void Normalise(Vector3* v) {
  if (v->x == 0.0f && v->y == 0.0f && v->z == 0.0f) return;
  kpUnitVector(v);
}

void UnitFromBase() {
  g_light.unit = {g_light.fade.value[3], g_light.fade.value[4], g_light.fade.value[5]};
  Normalise(&g_light.unit);
}

// On null the callers return early and leave the current values and any running fade untouched.
template <class Row>
const Row* TableRow(const Row* table, s32 row) {
  if (!table || row < 0 || row >= stageSectionCount()) return nullptr;
  return stageEntry(table, row, "light table inside the image");
}

void LightValues(const StageLightRow& r, float* out) {
  const float v[8] = {r.red, r.green, r.blue, r.dx, r.dy, r.dz, r.intensity, r.ambient};
  for (int k = 0; k < 8; ++k) out[k] = v[k];
}

void ColorValues(const StageColorRow& r, float* out) {
  const s32 c[6] = {r.lightRed, r.lightGreen, r.lightBlue, r.ambientRed, r.ambientGreen, r.ambientBlue};
  for (int k = 0; k < 6; ++k) out[k] = static_cast<float>(c[k]);
  for (int k = 0; k < 3; ++k) out[6 + k] = r.direction[k];
}

// Drops the fraction and keeps the low byte: 255.9 gives 255, 256 gives 0. The step through s64
// keeps negative values defined, which a direct cast to unsigned would not.
u32 Byte(float v) { return static_cast<u32>(static_cast<s64>(v)) & 0xFFu; }

// Alpha is always full: 255, 128, 0 packs to 0xFFFF8000.
u32 Packed(const float* rgb) { return 0xFF000000u | Byte(rgb[0]) << 16 | Byte(rgb[1]) << 8 | Byte(rgb[2]); }

}  // namespace

void stageLightInit(float red, float green, float blue, float dx, float dy, float dz, float intensity, float ambient,
                    const StageLightRow* table) {
  const float v[8] = {red, green, blue, dx, dy, dz, intensity, ambient};
  g_light.fade.SetTo(v);
  UnitFromBase();
  g_light.table = table;
  g_light.on = 1;
}

void stageLightOff() { g_light.on = 0; }

void stageLightSet(s32 row) {
  const StageLightRow* r = TableRow(g_light.table, row);
  if (!r) return;
  float v[8];
  LightValues(*r, v);
  for (int k = 0; k < 8; ++k) g_light.fade.value[k] = v[k];
  UnitFromBase();
}

void stageLightFadeTo(s32 row, s32 frames) {
  const StageLightRow* r = TableRow(g_light.table, row);
  if (!r) return;
  float v[8];
  LightValues(*r, v);
  g_light.fade.StartTo(v, frames);
  // A running fade needs no update here, as the next stageLightStep rebuilds the unit direction
  // from the faded base.
  if (frames <= 0) UnitFromBase();
}

void stageColorInit(u32* lightColor, u32* ambientColor, float* direction, s32 lightRed, s32 lightGreen, s32 lightBlue,
                    s32 ambientRed, s32 ambientGreen, s32 ambientBlue, float direction1, float direction2,
                    float direction3, const StageColorRow* table) {
  const s32 c[6] = {lightRed, lightGreen, lightBlue, ambientRed, ambientGreen, ambientBlue};
  float v[9];
  for (int k = 0; k < 6; ++k) v[k] = static_cast<float>(c[k] & 0xFF);
  v[6] = direction1;
  v[7] = direction2;
  v[8] = direction3;
  g_color.fade.SetTo(v);
  g_color.lightColor = lightColor;
  g_color.ambientColor = ambientColor;
  g_color.direction = direction;
  g_color.table = table;
  g_color.on = 1;
}

void stageColorOff() { g_color.on = 0; }

void stageColorSet(s32 row) {
  const StageColorRow* r = TableRow(g_color.table, row);
  if (!r) return;
  float v[9];
  ColorValues(*r, v);
  for (int k = 0; k < 9; ++k) g_color.fade.value[k] = v[k];
}

void stageColorFadeTo(s32 row, s32 frames) {
  const StageColorRow* r = TableRow(g_color.table, row);
  if (!r) return;
  float v[9];
  ColorValues(*r, v);
  g_color.fade.StartTo(v, frames);
}

void stageLightStep() {
  if (g_light.on) {
    g_light.fade.Step();
    // Starts from the untransformed base every time; turning the unit vector itself would pile the
    // matrix up call after call. The result is normalised because fading shortens it: halfway from
    // (1, 0, 0) to (0, 1, 0) lies (0.5, 0.5, 0), of length about 0.71.
    const Vector3 base{g_light.fade.value[3], g_light.fade.value[4], g_light.fade.value[5]};
    kpCalcVector(nullptr, &base, &g_light.unit);
    Normalise(&g_light.unit);
  }
  if (g_color.on) g_color.fade.Step();
}

void stageLightsApply() {
  if (g_light.on) {
    const float* v = g_light.fade.value;
    const Vector3& d = g_light.unit;
    kpCnkEasySetLight(d.x, d.y, d.z);
    kpCnkEasySetLightColor(v[0], v[1], v[2]);
    kpCnkEasySetLightIntensity(v[6], v[7]);
    kpCnkSimpleSetLight(d.x, d.y, d.z);
    kpCnkSimpleSetLightColor(v[0], v[1], v[2]);
    kpCnkSimpleSetLightIntensity(v[6], v[7]);
  }
  if (g_color.on) {
    const float* v = g_color.fade.value;
    if (g_color.direction)
      for (int k = 0; k < 3; ++k) g_color.direction[k] = v[6 + k];
    if (g_color.lightColor) *g_color.lightColor = Packed(v);
    if (g_color.ambientColor) *g_color.ambientColor = Packed(v + 3);
  }
}

// Points at the live direction values, so a write through it changes what the next fade step and
// stageLightsApply use.
float* stageColorFloats() { return g_color.fade.value + 6; }

void stageLightGetColor(float* red, float* green, float* blue) {
  if (red) *red = g_light.fade.value[0];
  if (green) *green = g_light.fade.value[1];
  if (blue) *blue = g_light.fade.value[2];
}

const float* stageLightUnitDirection() { return &g_light.unit.x; }
