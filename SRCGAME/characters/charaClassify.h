// The ground and near-object classification of the character modes: from last frame's probe contacts
// each class function finds the ground, sets the position, angles and ground words from it and answers
// the class the mode acts on; the probe steps register this frame's probes.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;
struct ContactRecord;

// Class functions; each ends by applying the warp offset.
s32 charaClassGround(CharaRecord* chara);
s32 charaClassRail(CharaRecord* chara);
s32 charaClassGrind(CharaRecord* chara);
s32 charaClassWallRide(CharaRecord* chara);
s32 charaAirGround(CharaRecord* chara);
s32 charaAirGroundResult(CharaRecord* chara);
s32 charaClassifyGround(CharaRecord* chara, const s32* groundList);
s32 charaClassifyGroundRail(CharaRecord* chara, const s32* groundList);
s32 charaAirFit(CharaRecord* chara);
s32 charaClassNearObject(CharaRecord* chara);
s32 charaClassNoGround(CharaRecord* chara);
s32 charaClassNoGroundWallRide(CharaRecord* chara);
// Moves everything the character keeps by the warp offset of a crossed gate.
void charaApplyWarpOffset(CharaRecord* chara);

// The first near object, or null.
ContactRecord* charaFindNearObject(CharaRecord* chara);
// The first node whose id is in the -1-ended list; nodes of id 55 and 56 only when their axis lies
// within 10922 of level.
ContactRecord* charaTargetSearch(ContactRecord* list, const s32* ids);

// Probe steps: a probe set of the kind's parameters through a registration, then the spray query.
void charaProbeStep(CharaRecord* chara);
// With resetHead the head capsules start this frame's sweep where they end (a skater stopped by a wall).
void charaProbeStepB(CharaRecord* chara, s32 resetHead = 0);
void charaProbeStepC(CharaRecord* chara, s32 resetHead);
void charaProbeStepD(CharaRecord* chara);
void charaSprayQuery(CharaRecord* chara);
void charaProbeSides(CharaRecord* chara);
void charaProbeSidesMesh(CharaRecord* chara);
void charaProbeSidesMeshTilt(CharaRecord* chara);
