/*
 * Holds the state a running stage shares: the player's point, the current area and section, the
 * timers, the trigger quads, three view wedges and the sky. stageStateReset comes before the
 * setters that install tables and hooks, since it wipes them. After that, stageTrackFrame is the
 * per-frame driver: it settles area and section, tests the player's path against the quads and
 * advances the clocks, calling the installed hooks as things happen. stageViewSet separately turns
 * a view into the wedges that the viewIn functions test. Lists from loaded data are bounds-checked
 * as they are walked.
 */
#include "SRCGAME/stages/stageState.h"

#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"

namespace {

using Finder = s32 (*)();

// No area module installs section lists: the player's section is not found by collision.
s32 DefaultSectionFinder() { return -1; }
// No area module installs an area table.
s32 DefaultAreaFinder() { return 0; }

// The two angle sets let stageDrawSky and stageDrawSkyFixed turn independently, each advancing its
// own set when drawn.
struct Sky {
  ObjectNode* models[3] = {};
  TextureList* textures[3] = {};
  s32 turnSpeed[2] = {};
  s32 angle[3] = {};       // the third never turns
  s32 fixedAngle[3] = {};  // the fixed sky's own
  s32 spare = 0;
};

// stageStateReset assigns a fresh State, so the defaults here are also the reset values, apart
// from player and lastTested, which then take the start position.
struct State {
  Point3 player{};
  Vector3 velocity{};
  float speed = 0.0f;
  s32 section = -1;
  s32 previousSection = -1;
  s32 area = 0;
  s32 previousArea = 5;

  Finder sectionFinder = DefaultSectionFinder;
  Finder areaFinder = DefaultAreaFinder;
  StageChangeHook areaChanged = nullptr;
  StageChangeHook sectionChanged = nullptr;
  const StageSection* sections = nullptr;
  s32 sectionCount = 0;
  s32 areaSizes[kStageAreaCount] = {};
  s32 zoneDriven = 0;
  s32 slotZoneArea = 0;
  s32 slotZoneSection = 0;

  s32 timeLeft = 0;
  s32 timerRunning = 0;
  StageTimeUpHook timeUp = nullptr;
  s32 areaFrames[kStageAreaCount] = {};

  TriggerQuad* const* quads = nullptr;
  StageQuadHook quadHook = nullptr;
  // Where the player stood at the last quad test; the next test covers the path from here.
  Point3 lastTested{};

  StagePlacementTables placement{};
  float placementFloat = 0.0f;
  TextureList* overlay = nullptr;

  StageTimedEntry* timed = nullptr;
  s32 timedArea = 2;
  StageTimedHook timedHook = nullptr;
};

State g_state;
// Kept across resets: the tracking frame counter, the view, the sky.
u32 g_trackFrame = 0;
// Indexed 0 near, 1 mid, 2 far, in step with the viewIn functions and the range and view setters.
StageWedge g_wedges[3] = {};
// The point must stay first, with the direction after it: stageViewRecordFloats hands out the
// address of the first float.
struct {
  Point3 point;
  Vector3 direction;
} g_view{};
ViewRecord g_mainView{};
Sky g_sky;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float DistSq(const Point3& a, const Point3& b) {
  const Vector3 d = Sub(a, b);
  return Dot(d, d);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The first area whose running total of sizes exceeds the section, -1 when none; *within := the section's
// index inside it.
s32 AreaOfSection(s32 section, s32* within) {
  // With sizes 3 and 4, section 5 is not below 3, so the total becomes 3; it is below 7, so the
  // answer is area 1 with index 5 - 3 = 2. An area of size 0 is passed over.
  s32 total = 0;
  for (s32 a = 0; a < kStageAreaCount; ++a) {
    if (section < total + g_state.areaSizes[a]) {
      *within = section - total;
      return a;
    }
    total += g_state.areaSizes[a];
  }
  return -1;
}

void ChangeArea(s32 area) {
  // The hook gets the new and the old area and runs before the words change, so stageGetArea still
  // answers the old one inside it.
  if (g_state.areaChanged) g_state.areaChanged(area, g_state.area);
  g_state.previousArea = g_state.area;
  g_state.area = area;
}

void ChangeSection(s32 section) {
  // Same order as ChangeArea: inside the hook stageGetSection still answers the section being
  // left.
  if (g_state.sectionChanged) g_state.sectionChanged(section, g_state.section);
  g_state.previousSection = g_state.section;
  g_state.section = section;
}

// Zone words count areas from 1 and sections from the start of their area, while g_state counts
// both from 0 over the whole stage. The area is changed first because the section sum depends on
// it. With sizes 3 and 4, words 2 and 1 give area 1 and section 3 + 1 = 4.
void TrackZones() {
  const s32 a = cameraZoneGetArea();
  if (a >= 1 && a <= kStageAreaCount && a - 1 != g_state.area) ChangeArea(a - 1);
  const s32 i = cameraZoneGetSection();
  if (i < 0 || i >= g_state.sectionCount) return;
  s32 section = i;
  for (s32 k = 0; k < g_state.area && k < kStageAreaCount; ++k) section += g_state.areaSizes[k];
  // The word is checked against the count alone; the sum can still pass the table's end.
  if (section >= g_state.sectionCount) return;
  if (section != g_state.section) ChangeSection(section);
}

void TrackFinders() {
  const s32 section = g_state.sectionFinder ? g_state.sectionFinder() : -1;
  // A negative answer means no section was found and keeps the current one, so a gap between
  // sections raises no change.
  if (section >= 0 && section != g_state.section) ChangeSection(section);
  if (g_state.areaFinder) {
    const s32 area = g_state.areaFinder();
    if (area != g_state.area) ChangeArea(area);
  }
}

void TestQuads() {
  // The segment runs from the last tested point to the player, so movement on the frames between
  // tests is covered too.
  StageSegment segment{g_state.lastTested, Sub(g_state.player, g_state.lastTested)};
  // Moved on before the list is checked: otherwise a list installed later would be tested against
  // one long path from a stale point.
  g_state.lastTested = g_state.player;
  if (!g_state.quads || !stageRecordOk(g_state.quads, sizeof(TriggerQuad*), "trigger quad list inside the image"))
    return;
  // The index also counts quads that are skipped, so the hook receives the quad's position in the
  // list, not a count of the tested ones.
  for (s32 index = 0;; ++index) {
    TriggerQuad* const* at = g_state.quads + index;
    if (!stageWalkOk(g_state.quads, at, sizeof *at, "trigger quad list ends inside the image")) return;
    TriggerQuad* quad = *at;
    if (!quad) return;
    if (!stagePointerOk(at, quad, sizeof(TriggerQuad), alignof(TriggerQuad), "trigger quad inside the image")) continue;
    if (quad->area != g_state.area && quad->area != kStageQuadEveryArea) continue;
    // The sphere test uses the centre and radius from stageQuadPrepare and spares most of the
    // plane work for distant quads.
    if (!stageQuadInReach(quad, &segment)) continue;
    const s32 crossing = stageQuadCrossing(quad, &segment);
    if (crossing && g_state.quadHook) g_state.quadHook(index, crossing);
  }
}

bool InArea(s32 area) { return area >= 0 && area < kStageAreaCount; }

void RunTimedList() {
  // The list belongs to one area and runs only while the player is in it.
  if (!g_state.timed || g_state.timedArea != g_state.area || !g_state.timedHook || !InArea(g_state.area)) return;
  const s32 frames = g_state.areaFrames[g_state.area];
  for (StageTimedEntry* e = g_state.timed;; ++e) {
    if (!stageWalkOk(g_state.timed, e, sizeof *e, "timed list ends inside the image") || e->time < 0) return;
    // An entry's time counts units of 30 frames: time 10 fires at frame 300. Equality makes it
    // fire at that one count, so setting the area frames past it skips the entry. The 64-bit
    // product cannot overflow.
    if (static_cast<s64>(e->time) * 30 == frames) g_state.timedHook(e, g_state.timedArea);
  }
}

void CountTime() {
  // The area clock counts up while the time left counts down; areas outside the table keep no
  // clock, but the countdown still runs.
  if (InArea(g_state.area)) g_state.areaFrames[g_state.area] += 1;
  g_state.timeLeft -= 1;
  // Time is up on the single frame where the count reaches exactly 0. It runs on below zero
  // afterwards without firing again, and a countdown set to 0 passes straight to -1.
  if (g_state.timeLeft != 0) return;
  if (g_state.timeUp) g_state.timeUp();
  CharaHooks& session = charaHooks();
  // Read after the time-up hook, so an ending that the hook itself flags is respected.
  const bool otherEnd = session.sessionFlagE() || session.sessionFlagA() || session.sessionFlagB();
  // Scene record type 2 ends with flag C and the other types with flag D. Neither is set when the
  // opposite one or another ending already stands.
  if (sceneRecordType() == 2) {
    if (!otherEnd && !session.sessionFlagD()) stageHooks().sessionSetFlagC(1);
  } else if (!otherEnd && !session.sessionFlagC()) {
    stageHooks().sessionSetFlagD(1);
  }
}

void SetWedgeView(s32 w, s32 extraAngle, float pullBack) {
  g_wedges[w].extraAngle = extraAngle;
  g_wedges[w].pullBack = pullBack;
}
void SetWedgeRange(s32 w, float range, float ahead) {
  // Stored squared, to be compared with squared distances: 500 becomes 250000.
  g_wedges[w].rangeSq = range * range;
  g_wedges[w].ahead = ahead;
}

// Works on a matrix of its own, so the current matrix on the stack is left alone.
Vector3 RotatedY(const Vector3& v, s32 angle) {
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateY(&m, angle);
  Vector3 out;
  kpCalcPoint(&m, &v, &out);
  return out;
}

s32 InWedge(const StageWedge& w, const Point3* point) {
  // The wedge is flat, in X and Z. A view tilted steeply down or up sees ground that the flat test
  // would reject, so every point passes.
  if (g_view.direction.y < -0.4f || g_view.direction.y > 0.3f) return 1;
  const float dx = point->x - w.apex.x;
  const float dz = point->z - w.apex.z;
  // Both cross products must be negative for a point strictly between the sides. With the apex at
  // 0, side1 (1, 1) and side2 (-1, 1) in X and Z, point (0, 1) gives -1 and -1 and is inside;
  // point (2, 1) gives s1 = 1 and is outside.
  const float s1 = w.side1.z * dx - w.side1.x * dz;
  const float s2 = w.side2.x * dz - w.side2.z * dx;
  return s1 < 0.0f && s2 < 0.0f ? 1 : 0;
}

void DrawSkyModels(const s32* angles) {
  s32 turned = 0;
  for (s32 k = 0; k < 3; ++k) {
    // Rotations add up on the matrix, so only the difference to the previous model is applied.
    // Angles 100, 40 and 0 rotate by 100, -60 and -40. This must also happen for a missing model,
    // or the ones after it would be turned wrongly.
    kpRotateY(nullptr, angles[k] - turned);
    turned = angles[k];
    if (!g_sky.models[k]) continue;
    if (g_sky.textures[k]) kpSetTextureList(g_sky.textures[k]);
    kpCnkSimpleDrawObject(g_sky.models[k]);
  }
}

void DrawSky(s32* angles, bool centred) {
  // Advances the caller's own angle set once per draw, so the turning speed follows the number of
  // draws. The third angle is left as it is.
  angles[0] += g_sky.turnSpeed[0];
  angles[1] += g_sky.turnSpeed[1];
  kpSet3DControl(0x800);
  kpSetMaterialOverride(0xFFFFFFFFu, 0x700);
  // Keeps the sky's rotations, and the cleared translation, out of whatever is drawn next.
  kpPushMatrix(nullptr);
  // The sky stays centred on the camera.
  if (centred) kpClearTranslation(nullptr);
  DrawSkyModels(angles);
  kpPopMatrix(1);
}

const StageSection* SectionRow(s32 a) {
  if (a < 0 || a >= g_state.sectionCount) return nullptr;
  return stageEntry(g_state.sections, a, "section table inside the image");
}

// Searches the row's list for b among its first limit entries. A negative entry ends the list
// early, and an unreadable list counts as empty.
s32 Listed(const StageSection* row, s32 b, s32 limit) {
  const s32* list = row->visible;
  if (!stagePointerOk(row, list, sizeof(s32), alignof(s32), "visible section list inside the image")) return 0;
  for (s32 k = 0; k < limit; ++k) {
    const s32* at = list + k;
    if (!stageWalkOk(list, at, sizeof *at, "visible section list ends inside the image") || *at < 0) return 0;
    if (*at == b) return 1;
  }
  return 0;
}

}  // namespace

void stageStateReset() {
  // Only the opening, pull-back and ranges go back to defaults; the apex and sides keep their last
  // values until stageViewSet computes them again.
  for (s32 w = 0; w < 3; ++w) {
    SetWedgeView(w, 0, 0.0f);
    SetWedgeRange(w, 500.0f, 300.0f);
  }
  g_state = State{};
  const Point3* start = sceneRecordStartPos();
  g_state.player = *start;
  // Starting both points at the same place gives the first quad test a path without length unless
  // the player has moved, so the jump to the start crosses nothing.
  g_state.lastTested = *start;
}

void stageSetCallbacks(StageChangeHook areaChanged, StageChangeHook sectionChanged, const StageSection* table,
                       const CameraZoneTable* zones, s32 sectionCount, const s32* areaSizes, s32 startSection) {
  // From here on stageTrackFrame reads the camera zone words instead of calling the finders.
  g_state.zoneDriven = 1;
  g_state.areaChanged = areaChanged;
  g_state.sectionChanged = sectionChanged;
  g_state.sections = table;
  g_state.sectionCount = sectionCount > 0 ? sectionCount : 0;
  // A null size list makes every area empty, so no section can be matched to an area.
  for (s32 a = 0; a < kStageAreaCount; ++a) g_state.areaSizes[a] = areaSizes ? areaSizes[a] : 0;
  cameraZoneSetTable(zones);
  // Written directly: entering the start section does not call the section hook.
  g_state.section = startSection;
  g_state.previousSection = -1;
  // Preset because AreaOfSection leaves the index alone when it finds no area. With sizes 3 and 4,
  // start section 5 gives area word 2 and section word 2; without an area the words are 0 and 5.
  s32 within = startSection;
  const s32 area = AreaOfSection(startSection, &within);
  // Without an area the words name none, and the section word keeps the start section as it stands.
  g_state.slotZoneArea = area + 1;
  g_state.slotZoneSection = within;
  cameraZoneSetCurrent(area + 1, within);
}

// Tracking falls back to the finders; the hooks, the section table and the area sizes stay
// installed.
void stageClearCallbacks() {
  g_state.zoneDriven = 0;
  cameraZoneClearTable();
}

void stageSetTimeLeft(s32 frames) { g_state.timeLeft = frames; }
void stageSetTimeUpHook(StageTimeUpHook hook) { g_state.timeUp = hook; }
void stageTimerStart() { g_state.timerRunning = 1; }
void stageTimerStop() { g_state.timerRunning = 0; }
s32 stageGetTimeLeft() { return g_state.timeLeft; }
s32 stageTimerRunning() { return g_state.timerRunning; }

// Quads are prepared when installed, because stageQuadInReach needs their centre and radius. A
// null list switches the tests off.
void stageSetTriggerQuads(StageQuadHook hook, TriggerQuad* const* list) {
  g_state.quadHook = hook;
  g_state.quads = list;
  if (!list || !stageRecordOk(list, sizeof(TriggerQuad*), "trigger quad list inside the image")) return;
  for (TriggerQuad* const* at = list;; ++at) {
    if (!stageWalkOk(list, at, sizeof *at, "trigger quad list ends inside the image") || !*at) return;
    if (stagePointerOk(at, *at, sizeof(TriggerQuad), alignof(TriggerQuad), "trigger quad inside the image"))
      stageQuadPrepare(*at);
  }
}

void stageSetViewNear(s32 extraAngle, float pullBack) { SetWedgeView(0, extraAngle, pullBack); }
void stageSetViewMid(s32 extraAngle, float pullBack) { SetWedgeView(1, extraAngle, pullBack); }
void stageSetViewFar(s32 extraAngle, float pullBack) { SetWedgeView(2, extraAngle, pullBack); }
void stageSetRangeNear(float range, float ahead) { SetWedgeRange(0, range, ahead); }
void stageSetRangeMid(float range, float ahead) { SetWedgeRange(1, range, ahead); }
void stageSetRangeFar(float range, float ahead) { SetWedgeRange(2, range, ahead); }

void stageSetModels(ObjectNode* sky1, ObjectNode* sky2, ObjectNode* sky3, TextureList* textures1,
                    TextureList* textures2, TextureList* textures3, s32 turnSpeed1, s32 turnSpeed2, s32 spare) {
  g_sky.models[0] = sky1;
  g_sky.models[1] = sky2;
  g_sky.models[2] = sky3;
  g_sky.textures[0] = textures1;
  g_sky.textures[1] = textures2;
  g_sky.textures[2] = textures3;
  g_sky.turnSpeed[0] = turnSpeed1;
  g_sky.turnSpeed[1] = turnSpeed2;
  g_sky.spare = spare;
}

void stageSetAreaFrames(s32 frames, s32 area) {
  if (ZT_CHECK(InArea(area))) g_state.areaFrames[area] = frames;
}
s32 stageAreaFrames(s32 area) { return InArea(area) ? g_state.areaFrames[area] : 0; }
// The list is kept by pointer and its entries can be written through it, so it has to stay alive
// while installed.
void stageTimedSetList(StageTimedEntry* list, s32 area) {
  g_state.timed = list;
  g_state.timedArea = area;
}
void stageTimedSetHook(StageTimedHook hook) { g_state.timedHook = hook; }

void stageSetPlacementTables(const StagePlacementTables* tables) {
  // Copied, so the caller's structure need not outlive the call. Null empties the tables, and
  // stagePlacementTables still answers a valid pointer to the copy.
  g_state.placement = tables ? *tables : StagePlacementTables{};
}
const StagePlacementTables* stagePlacementTables() { return &g_state.placement; }
void stageSetPlacementFloat(float value) { g_state.placementFloat = value; }
float stagePlacementFloat() { return g_state.placementFloat; }
void stageSetOverlayTextures(TextureList* list) { g_state.overlay = list; }
TextureList* stageOverlayTextures() { return g_state.overlay; }

void stageSetPlayerPoint(const Point3* position) {
  if (position) g_state.player = *position;
}
void stageSetPlayerMotion(const Vector3* velocity, float speed) {
  if (velocity) g_state.velocity = *velocity;
  // The speed is stored even when no velocity is given.
  g_state.speed = speed;
}

// Area and section are settled first because the quad and timed list tests filter by the current
// area. The timed list runs before the clock advances, so an entry at time 0 fires while the area
// count is still 0.
void stageTrackFrame() {
  if (g_state.zoneDriven)
    TrackZones();
  else
    TrackFinders();
  // Quads are tested on every fourth frame. The counter survives stageStateReset, so the first
  // test after a reset can be up to three frames away.
  if (g_trackFrame % 4 == 0) TestQuads();
  if (g_state.timerRunning) {
    RunTimedList();
    CountTime();
  }
  ++g_trackFrame;
}

u32 stageTrackFrameCount() { return g_trackFrame; }

ViewRecord* stageMainView() { return &g_mainView; }

const ViewRecord* stageDisplayView() {
  // Task 1 is the skater camera only while it runs the camera's exec (the boot screens make other task 1s).
  TaskRecord* task = taskGet(kTaskIdMainCamera);
  if (task && task->exec == cameraExec) return &reinterpret_cast<CameraTask*>(task)->outputView;
  return &g_mainView;
}

void stageViewSet(const ViewRecord* view) {
  if (!view) return;
  const Point3& p = view->position;
  const Vector3& d = view->direction;
  // In event-camera mode the apex is pulled back three times as far.
  const float k = taskSystem.eventCameraMode ? 3.0f : 1.0f;
  for (StageWedge& w : g_wedges) {
    const float back = w.pullBack * k;
    // Moving the apex behind the camera widens the wedge around it, so objects close beside the
    // camera are not cut off.
    w.apex = {p.x - back * d.x, p.y - back * d.y, p.z - back * d.z};
    // A view's angle can come from loaded data (an event's view records): held inside the s32 range so
    // that neither the conversion nor the negation below overflows.
    const float spread = static_cast<float>(view->angle) * 1.5f + static_cast<float>(w.extraAngle);
    // 2147483520 is the largest float below 2 to the power of 31, so the conversion fits an s32
    // and so does -n.
    const s32 n = spread >= 2147483520.0f    ? 2147483520
                  : spread <= -2147483520.0f ? -2147483520
                                             : static_cast<s32>(spread);
    // n is the full opening, half to each side. A view angle of 60 with an extra 10 gives 90 + 10
    // = 100: side1 is turned by 50 and side2 by 50 - 100 = -50.
    w.side1 = RotatedY(d, n / 2);
    w.side2 = RotatedY(w.side1, -n);
  }
  g_view.point = p;
  g_view.direction = d;
}

const float* stageViewRecordFloats() { return &g_view.point.x; }

void stageDrawSky() { DrawSky(g_sky.angle, true); }
// Uses its own angles and keeps the matrix translation, so this sky stands in the scene instead of
// following the camera.
void stageDrawSkyFixed() { DrawSky(g_sky.fixedAngle, false); }

s32 stageGetSection() { return g_state.section; }
// Changes the word alone: no hook is called and the previous section stays as it was.
void stageSetSection(s32 section) { g_state.section = section; }
s32 stageGetArea() { return g_state.area; }
s32 stagePreviousSection() { return g_state.previousSection; }
s32 stagePreviousArea() { return g_state.previousArea; }

s32 stageSectionCount() { return g_state.sectionCount; }

u32 stageSectionWord(s32 section) {
  const StageSection* row = SectionRow(section);
  return row ? row->passCounts : 0;
}

// A section sees itself without a table. The list consulted is that of a, so a seeing b says
// nothing about b seeing a.
s32 stageSectionVisible(s32 a, s32 b) {
  if (a < 0) return 0;
  if (a == b) return 1;
  const StageSection* row = SectionRow(a);
  // A list names each section at most once: a list the data left without its end is walked no further than the
  // section count (else every query would walk it to the image's end).
  return row ? Listed(row, b, g_state.sectionCount) : 0;
}

s32 stageSectionVisibleInPass(s32 a, s32 b, s32 pass) {
  if (a < 0) return 0;
  if (a == b) return 1;
  if (pass < 0 || pass > 7) return 0;
  const StageSection* row = SectionRow(a);
  if (!row) return 0;
  // passCounts packs eight 4-bit counts, lowest pass first, each saying how many leading list
  // entries the pass uses. With 0x530, pass 1 takes 3 entries and pass 2 takes 5. The passes share
  // one list, so its order decides which sections a pass gets.
  return Listed(row, b, static_cast<s32>((row->passCounts >> (pass * 4)) & 15u));
}

Point3* stagePlayerPoint() { return &g_state.player; }
Vector3* stagePlayerVelocity() { return &g_state.velocity; }
float stagePlayerSpeed() { return g_state.speed; }
float stageDistToPlayerSq(const Point3* point) { return DistSq(*point, g_state.player); }
float stageDistToViewSq(const Point3* point) { return DistSq(*point, g_view.point); }
s32 viewInNear(const Point3* point) { return InWedge(g_wedges[0], point); }
s32 viewInMid(const Point3* point) { return InWedge(g_wedges[1], point); }
s32 viewInFar(const Point3* point) { return InWedge(g_wedges[2], point); }
const StageWedge* stageWedge(s32 wedge) { return wedge >= 0 && wedge < 3 ? &g_wedges[wedge] : nullptr; }
s32 stageDrawSwitchA() { return 1; }
s32 stageDrawSwitchB() { return 1; }
s32 stageDrawSwitchC() { return 1; }

// Derives the bounding sphere used by stageQuadInReach; it has to run again if the corners change.
void stageQuadPrepare(TriggerQuad* quad) {
  if (!quad) return;
  Point3 c{};
  for (const Point3& k : quad->corner) {
    c.x += k.x;
    c.y += k.y;
    c.z += k.z;
  }
  c = {c.x * 0.25f, c.y * 0.25f, c.z * 0.25f};
  float largest = 0.0f;
  for (const Point3& k : quad->corner) {
    const float d = DistSq(k, c);
    if (d > largest) largest = d;
  }
  quad->centre = c;
  // The factor of 1.2 is on the squared radius, so the sphere is about 9.5 percent wider than the
  // farthest corner. A square of side 2 has corners at squared distance 2 and gets 2.4.
  quad->radiusSq = largest * 1.2f;
}

s32 stageQuadInReach(const TriggerQuad* quad, const StageSegment* segment) {
  const Point3& s = segment->start;
  const Point3 e{s.x + segment->delta.x, s.y + segment->delta.y, s.z + segment->delta.z};
  // Both ends of the path must lie in the sphere, the surface included.
  return DistSq(s, quad->centre) <= quad->radiusSq && DistSq(e, quad->centre) <= quad->radiusSq ? 1 : 0;
}

s32 stageQuadCrossing(const TriggerQuad* quad, const StageSegment* segment) {
  const Vector3& delta = segment->delta;
  if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return 0;
  LineRecord line{segment->start, delta};
  // Only the line's direction is made unit length; delta keeps its full length because the end of
  // the path is needed below.
  kpUnitVector(&line.direction);
  const PlaneRecord plane{quad->corner[0], quad->normal};
  // A path along the plane never crosses it, even one lying in it.
  if (kpIsParallelLinePlane(&line, &plane)) return 0;
  Point3 x;
  kpIntersectLinePlane(&line, &plane, &x);
  const Vector3 a = Sub(x, segment->start);
  const Vector3 b = Sub(delta, a);
  // a leads from the start to the hit and b from the hit to the end; they oppose each other when
  // the hit lies outside the path. On a path of 10, a hit at 4 gives 4 x 6 = 24 and passes, a hit
  // at 12 gives 12 x -2 = -24 and fails. A hit on either end gives 0 and passes.
  if (Dot(a, b) < 0.0f) return 0;
  // Corner 3 is taken before corner 2 so that the loop walks round the outline instead of crossing
  // it.
  const Vector3 v[4] = {Sub(quad->corner[0], x), Sub(quad->corner[1], x), Sub(quad->corner[3], x),
                        Sub(quad->corner[2], x)};
  Vector3 c[4];
  for (s32 k = 0; k < 4; ++k) c[k] = Cross(v[k], v[(k + 1) % 4]);
  s32 negative = 0;
  s32 positive = 0;
  for (s32 k = 0; k < 4; ++k) {
    // Inside the quad the four cross products point the same way, so neighbouring ones give four
    // positive dots. A hit on an edge makes a cross product zero, which counts on neither side, so
    // it is refused.
    const float d = Dot(c[k], c[(k + 1) % 4]);
    negative += d < 0.0f;
    positive += d > 0.0f;
  }
  if (negative != 4 && positive != 4) return 0;
  // The direction is judged against the quad's stored normal: moving along it is forward.
  return Dot(quad->normal, delta) > 0.0f ? kStageQuadForward : kStageQuadBackward;
}

// Positive on the side the normal points to; it is a true distance when the normal has unit
// length.
float stagePlayerAhead(const PlaneRecord* plane) { return Dot(Sub(g_state.player, plane->point), plane->normal); }

// Finds the zone holding the player: inside its box, inside at least one of its volumes and in
// none of its excluded ones. The first match wins, so table order matters where zones overlap.
// Without a match the zone words keep their last values.
void stageZoneLookup(const CameraZoneTable* table) {
  if (!stageRecordOk(table, sizeof *table, "camera zone table inside the image")) return;
  if (!table->zones || table->count <= 0) return;
  const Point3* p = &g_state.player;
  auto inAny = [&](const void* from, const PlaneVolume* volumes, s32 count) {
    // An empty list contains nothing, so a zone without excluded volumes excludes nothing.
    if (count <= 0 || !stagePointerOk(from, volumes, sizeof(PlaneVolume), alignof(PlaneVolume),
                                      "camera zone volumes inside the image"))
      return false;
    for (s32 k = 0; k < count; ++k) {
      const PlaneVolume* v = volumes + k;
      if (!stageWalkOk(volumes, v, sizeof *v, "camera zone volumes end inside the image")) return false;
      if (pointInPlaneVolume(p, v)) return true;
    }
    return false;
  };
  if (!stagePointerOk(table, table->zones, sizeof(CameraZone), alignof(CameraZone), "camera zones inside the image"))
    return;
  for (s32 i = 0; i < table->count; ++i) {
    const CameraZone* zone = table->zones + i;
    if (!stageWalkOk(table->zones, zone, sizeof *zone, "camera zones end inside the image")) return;
    if (!pointInBox(p, &zone->box)) continue;
    if (zone->volumeCount <= 0 || !inAny(zone, zone->volumes, zone->volumeCount)) continue;
    if (inAny(zone, zone->excluded, zone->excludedCount)) continue;
    g_state.slotZoneArea = zone->area;
    g_state.slotZoneSection = zone->section;
    return;
  }
}

s32 stageSlotZoneArea() { return g_state.slotZoneArea; }
s32 stageSlotZoneSection() { return g_state.slotZoneSection; }

// Corners 0 and 6 are opposite, and the three edges at each give the outward normals of the
// block's six faces. For a unit cube from 0 to 1, the point (0.5, 0.5, 2) passes at corner 0 but
// gives -1 against the far face at corner 6 and is outside. A point on a face counts as inside.
s32 stagePointInBlock(const Point3* c, const Point3* point) {
  const Vector3 e1 = Sub(c[1], c[0]), e3 = Sub(c[3], c[0]), e4 = Sub(c[4], c[0]);
  const Vector3 f2 = Sub(c[2], c[6]), f5 = Sub(c[5], c[6]), f7 = Sub(c[7], c[6]);
  const Vector3 first[3] = {Cross(e3, e1), Cross(e1, e4), Cross(e4, e3)};
  const Vector3 second[3] = {Cross(f5, f2), Cross(f7, f5), Cross(f2, f7)};
  const Vector3 to0 = Sub(c[0], *point);
  const Vector3 to6 = Sub(c[6], *point);
  for (s32 k = 0; k < 3; ++k) {
    if (Dot(to0, first[k]) < 0.0f || Dot(to6, second[k]) < 0.0f) return 0;
  }
  return 1;
}

s32 stagePointInSphere(const float* sphere, const Point3* point) {
  const Point3 centre{sphere[0], sphere[1], sphere[2]};
  // The fourth float is the radius. The comparison is strict, so a point on the surface is
  // outside.
  return sphere[3] * sphere[3] > DistSq(*point, centre) ? 1 : 0;
}

StageTimedEntry* stageTimedList() { return g_state.timed; }

StageTimedEntry* stageTimedLastDue(StageTimedEntry* list, s32 area) {
  if (!InArea(area) || !list) return nullptr;
  const s32 frames = g_state.areaFrames[area];
  StageTimedEntry* last = nullptr;
  for (StageTimedEntry* e = list;; ++e) {
    if (!stageWalkOk(list, e, sizeof *e, "timed list ends inside the image") || e->time < 0) break;
    // Stopping at the first entry not yet due relies on ascending times. At 320 frames with times
    // 5, 10 and 20, the products 150 and 300 are due and 600 is not, so the entry at 10 is
    // answered if its kind is 1.
    if (frames < static_cast<s64>(e->time) * 30) break;
    if (e->kind == 1) last = e;
  }
  return last;
}

void stageTimedClear(StageTimedEntry* list) {
  if (!list) return;
  for (StageTimedEntry* e = list;; ++e) {
    if (!stageWalkOk(list, e, sizeof *e, "timed list ends inside the image") || e->time < 0) return;
    // Drops the object pointers of kind 1 entries; other kinds keep theirs.
    if (e->kind == 1) e->object = nullptr;
  }
}

s32 stageZoneDriven() { return g_state.zoneDriven; }
const s32* stageAreaSizes() { return g_state.areaSizes; }
// Answers the camera zone's own section word, counted within the area, unlike stageGetSection,
// which counts over the whole stage.
s32 stageSectionInArea() { return cameraZoneGetSection(); }
