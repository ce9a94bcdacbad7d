/*
 * Runs a district area as a set of task callbacks: setup, per-frame work, drawing and teardown,
 * with most of the work passed to shared helpers that read one module table. Setup swaps
 * alternative record lists, picked by the scene's area flags, into the table's own section
 * entries, so drawing and collision find them without a special case. The slots in g_variants
 * remember what was swapped, and the end or exit callback must put the regular lists back. A
 * section change destroys and creates the objects of sections through the create and kill
 * callbacks given to the district helper, and starts the light and colour fades.
 */
#include "SRCGAME/stages/areas/area4.h"

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// area4Table returns a reference to the table pointer, so it is read again on each call and must
// not be null by then.
const AreaModuleTable& T() { return *area4Table(); }

// The variant slots while the area runs.
AreaVariantSlot g_variants[kAreaVariantSlots];

// The group hook of an area change: this district has none.
void AreaGroupHook(s32) {}
// Without an area task the hook is not called. The section before the change is ignored.
void AreaChanged(s32 now, s32) {
  if (taskGet(kTaskIdArea)) AreaGroupHook(now);
}

// Index 2 holds the scaled records, the same list whose entries the variants replace, so an
// applied variant is drawn here in place of the regular list. The shadow list comes last because
// it needs the second control word.
void DrawSection(const AreaModuleTable& t, s32 section) {
  kpSet3DControl(0x400);
  district::DrawStaticList(t, 0, section, district::kCulled);
  district::DrawStaticList(t, 1, section, district::kCulled);
  district::DrawStaticList(t, 2, section, district::kScaled);
  kpSet3DControl(0x2000);
  district::DrawStaticList(t, 3, section, district::kShadow);
}

// The list-3 entry of a section, to read and to replace.
void** List3Entry(const AreaModuleTable& t, s32 section) {
  // The list is the third one, index 2, so the table needs at least three lists. Entries are 4
  // bytes each: 71 sections take 284 bytes.
  if (section < 0 || section >= t.sectionCount || t.staticListCount < 3) return nullptr;
  void** entries = areaTablePtr<void*>(t.lists[2].sections, 4 * static_cast<u32>(t.sectionCount));
  return entries ? entries + section : nullptr;
}

// Finds the records through the section's entry, not through the slot's alternative address, so it
// walks the variant list only while the swap is in place.
template <class F>
void ForEachVariantRecord(const AreaModuleTable& t, const AreaVariantSlot& slot, F f) {
  district::ForEachRecord(static_cast<ScaledPlacement*>(district::SectionList(t, t.lists[2].sections, slot.section)),
                          "variant list", f);
}

// Bit k of the flags selects slot k: flags of 5 (binary 0101) apply slots 0 and 2. The slots are
// copied from the table afresh, so nothing of an earlier run stays in them.
void VariantsApply(const AreaModuleTable& t, s32 areaFlags) {
  for (s32 k = 0; k < kAreaVariantSlots; ++k) {
    g_variants[k] = t.variants[k];
    g_variants[k].applied = 0;
  }
  for (s32 k = 0; k < kAreaVariantSlots; ++k) {
    if (!(areaFlags & (1 << k))) continue;
    AreaVariantSlot& slot = g_variants[k];
    void** entry = List3Entry(t, slot.section);
    void* alternative = areaTablePtr<u8>(slot.alternative, sizeof(ScaledPlacement));
    // A slot with a bad section or no alternative list stays unapplied, and later steps pass over
    // it.
    if (!entry || !alternative) continue;
    // The regular list's address must be saved before the entry is overwritten, as
    // area4VariantsEnd restores from it.
    slot.regular = static_cast<u32>(reinterpret_cast<uintptr_t>(*entry));
    *entry = alternative;
    slot.applied = 1;
  }
  for (const AreaVariantSlot& slot : g_variants) {
    if (!slot.applied) continue;
    ForEachVariantRecord(t, slot, [&](ScaledPlacement* r) {
      CollisionDefNode* def = static_cast<CollisionDefNode*>(district::TypeEntry(t.meshDefs, r->type, t.meshDefTypes));
      if (!def) return;
      // The mesh call takes only the definition, so the record's position and angles reach it
      // through the current matrix. The pop comes before the null check to keep the stack balanced
      // when creation fails.
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
      kpRotateXYZ(nullptr, r->angle[0], r->angle[1], r->angle[2]);
      CollisionMeshModel* mesh = collisionCreateMeshModel(def);
      kpPopMatrix(1);
      if (!mesh) return;
      // Flag 0x01 marks that the parameter holds a mesh made here. Registering and freeing both
      // test it, so the two are set together.
      r->parameter = mesh;
      r->flags |= 0x01;
    });
  }
}

// Enters the meshes built at setup on every exec call, each under the contact head of its section.
// The section check guards the index into the work area's 71 heads.
void VariantsRegister(TaskRecord* area) {
  const AreaModuleTable& t = T();
  Area4Work* work = areaTaskWork<Area4Work>(area);
  for (const AreaVariantSlot& slot : g_variants) {
    if (!slot.applied || slot.section < 0 || slot.section >= kArea4Sections) continue;
    ForEachVariantRecord(t, slot, [&](ScaledPlacement* r) {
      if ((r->flags & 0x01) && r->parameter)
        collisionEntryMeshModelStatic(static_cast<CollisionMeshModel*>(r->parameter),
                                      &work->variantContacts[slot.section], kTaskIdArea);
    });
  }
}

// Types outside the table share one fallback word, while ClassOf below treats them as linkable, so
// they never become volumes.
u32 SoundWord(const AreaModuleTable& t, s32 type) {
  return type >= 0 && type < kAreaTableTypes ? t.soundWords[type] : t.soundWordBeyond;
}
s32 ClassOf(const AreaModuleTable& t, s32 type) {
  return type >= 0 && type < kAreaTableTypes ? t.classes[type] : kAreaClassLinkable;
}

}  // namespace

s32 areaInit4(TaskRecord*) {
  kpSetBackColor(0xFF000000u);
  return 0;
}

// The walker groups are killed only while task 2212 still answers: a teardown of tasks 25 or 26 before the
// area task's destroy has freed it and its children already.
s32 areaExit4(TaskRecord* task) {
  const AreaModuleTable& t = T();
  area4VariantsEnd();
  placementExit(task);
  district::GroupsForget();
  district::ForgetAll(task, t);
  if (taskGet(kTaskIdWalkerGroups))
    for (s32 s = 0; s < t.sectionCount; ++s) district::WalkersKill(s, t.sectionCount);
  stageLightOff();
  stageColorOff();
  graffitiSpotGroupsForget();
  kpSetBackColor(0xFF000000u);
  stageClearCallbacks();
  return 0;
}

// The work area is cleared first, and variants are applied before any section objects are created.
// The start section has no predecessor, hence the -1, and its light and colour are set directly
// where later changes fade.
s32 areaSetup4(TaskRecord* task) {
  const AreaModuleTable& t = T();
  const s32 areaFlags = sceneRecordAreaFlags();
  *areaTaskWork<Area4Work>(task) = Area4Work{};
  const district::Start start = district::SetupBegin(task, t, AreaChanged, area4SectionChanged);
  VariantsApply(t, areaFlags);
  district::FillParameters(t);
  district::SetupSkyAndSpots(task, t);
  placementSetup(task, area4ActorCreate);
  area4SectionObjectsSwitch(task, start.section, -1);
  district::SetupGroups(task);
  stageLightInit(1.0f, 1.0f, 1.0f, 0.5f, -1.0f, -1.0f, 0.9f, 0.4f,
                 areaTablePtr<StageLightRow>(t.lightTable, sizeof(StageLightRow) * t.sectionCount));
  stageColorInit(&charaLightColorWord, &charaLightAmbientWord, charaLightDirection, 255, 255, 255, 138, 138, 138, 0.5f,
                 -1.0f, -1.0f, areaTablePtr<StageColorRow>(t.colorTable, sizeof(StageColorRow) * t.sectionCount));
  stageLightSet(start.section);
  stageColorSet(start.section);
  return 0;
}

s32 areaEnd4(TaskRecord* task) {
  district::GroupsForget();
  area4VariantsEnd();
  stageLightOff();
  stageColorOff();
  placementEnd(task);
  return 0;
}

// Collision of the stage and its variants is entered before the placement commands run. Spawn
// groups need the player's point, so they wait until the player task exists.
s32 areaExec4(TaskRecord* task) {
  district::ExecPlayer();
  stageTrackFrame();
  district::ExecRegisterStage(T());
  VariantsRegister(task);
  placementExec(task);
  graffitiSpotsCheckDone();
  if (taskGet(kTaskIdPlayer)) spawnGroupExec(task, stagePlayerPoint());
  district::ExecMatrix(task);
  return -1;
}

s32 areaDisp4(TaskRecord*) {
  district::DrawSections(T(), false, DrawSection);
  stageDrawSky();
  return 0;
}

s32 areaDraw4(DisplayEntry*) {
  district::DrawSections(T(), false, DrawSection);
  stageDrawSky();
  return 0;
}

s32 areaSlotQuery4(s32) { return 0; }

// The fades start even when the area task is gone; only the object switch needs it.
void area4SectionChanged(s32 now, s32 before) {
  if (TaskRecord* area = taskGet(kTaskIdArea)) area4SectionObjectsSwitch(area, now, before);
  stageLightFadeTo(now, 30);
  stageColorFadeTo(now, 30);
}

void area4SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before) {
  district::SectionObjectsSwitch(area, T(), now, before, area4SectionObjectsCreate, area4SectionObjectsKill);
}

void area4SectionObjectsCreate(TaskRecord* area, s32 section) {
  const AreaModuleTable& t = T();
  district::WalkersCreate(area, section, t.sectionCount);
  district::UsePlacementTables(t);
  // Without this parent task the placed objects are skipped, but walkers and reactive props are
  // still created.
  if (TaskRecord* parent = taskGet(kTaskIdPlacedObjects)) {
    ScaledPlacement* list = static_cast<ScaledPlacement*>(district::SectionList(t, t.typeRecords, section));
    auto usable = [&](const ScaledPlacement* r) { return !r->object && r->type < t.placementTypes; };
    // The trigger volumes first, each linking the linkable records inside it.
    district::ForEachRecord(list, "type-table list", [&](ScaledPlacement* r) {
      // A record that already has an object is passed over, so creating a section again does not
      // double its volumes.
      if (!usable(r) || ClassOf(t, r->type) != kAreaClassVolume) return;
      TaskRecord* volume = triggerVolumeCreateScaled(parent, r);
      if (!volume) return;
      // The creator does not set the record's object word, which the sphere test reads the volume from.
      r->object = volume;
      district::ForEachRecord(list, "type-table list", [&](ScaledPlacement* other) {
        // Linking happens before the second pass so the creators there find the flag and volume
        // already in the record. If a record lies inside two volumes, the later one wins.
        if (ClassOf(t, other->type) != kAreaClassLinkable || !triggerVolumeSphereTest(r, other)) return;
        other->flags |= kPlacementLinked;
        other->parameter = volume;
      });
    });
    district::ForEachRecord(list, "type-table list", [&](ScaledPlacement* r) {
      // Volumes whose creation failed still have no object, so the class test is what keeps them
      // from becoming props.
      if (!usable(r) || ClassOf(t, r->type) == kAreaClassVolume) return;
      const u32 sound = SoundWord(t, r->type);
      switch (r->type) {
        case 1: area4FallOverCreate(parent, r, sound); break;
        case 5: area4PushedDoorCreate(parent, r, sound); break;
        case 12:
        case 13: area4FadingCreate(parent, r, sound); break;
        // Other types pass just the low 16 bits of the sound word: 0x00021234 gives 0x1234. The
        // kinds above receive the whole word.
        default: objKnockAway3Create(parent, r, static_cast<s32>(sound & 0xFFFFu)); break;
      }
    });
  }
  district::ReactivePropsCreate(area, t, section);
}

void area4SectionObjectsKill(TaskRecord* area, s32 section) {
  const AreaModuleTable& t = T();
  district::WalkersKill(section, t.sectionCount);
  district::TypeRecordsKill(t, section);
  district::ReactivePropsKill(area, section, t.sectionCount);
}

void area4ActorCreate(PlacementWord* parameters) {
  if (!parameters) return;
  // The parameters begin at the command's +4, so index 6 is +28. Clearing it first leaves null
  // there when the actor record is refused.
  parameters[6].p = nullptr;
  ActorRecord* actor = stageRecord(static_cast<ActorRecord*>(parameters[0].p), "actor record");
  if (!actor || actor->type < 0 || actor->type >= kAreaActorTypes || actor->motion < 0 ||
      actor->motion >= kAreaActorTypes)
    return;
  const AreaModuleTable& t = T();
  const AreaActorRow& row = t.actors[actor->type];
  auto item = [](u32 address) { return areaTablePtr<u8>(address, 4); };
  parameters[6].p = objMotionActorCreate(
      reinterpret_cast<ObjectNode*>(item(row.treeA)), reinterpret_cast<ObjectNode*>(item(row.treeB)),
      areaTablePtr<MotionRecord>(t.actorMotions[actor->motion], 12), reinterpret_cast<TextureList*>(item(row.textures)),
      reinterpret_cast<CollisionDefNode*>(item(row.meshDef)), reinterpret_cast<CollisionDefNode*>(item(row.primDef)),
      reinterpret_cast<const VolumeObjectTemplate*>(item(row.volume)), row.cue, 102.0f, 6917, 1, actor);
}

const AreaVariantSlot* area4Variants() { return g_variants; }

// Frees the meshes while the alternative list is still in the entry, since the walk goes through
// it, then restores the regular list. The applied flags are cleared at the end, so a second call,
// as when exit follows end, does nothing.
void area4VariantsEnd() {
  const AreaModuleTable& t = T();
  for (AreaVariantSlot& slot : g_variants) {
    if (!slot.applied) continue;
    ForEachVariantRecord(t, slot, [](ScaledPlacement* r) {
      if (!(r->flags & 0x01)) return;
      if (r->parameter) collisionFreeMeshModel(static_cast<CollisionMeshModel*>(r->parameter));
      r->parameter = nullptr;
      r->flags &= ~0x01u;
    });
    if (void** entry = List3Entry(t, slot.section))
      *entry = reinterpret_cast<void*>(static_cast<uintptr_t>(slot.regular));
  }
  for (AreaVariantSlot& slot : g_variants) slot.applied = 0;
}
