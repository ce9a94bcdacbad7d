#include "SRCGAME/framework/cameraZone.h"

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"

// Not yet built: camera zones, the cull cone and the culling itself come with the game-geometry issue.
// No zone table is installed, so there is nothing to look up; the drawers draw everything.
void cameraZoneReset() {}
void cameraZoneDisable() {}
void cameraZoneUpdate() {}
void viewSetCullCone(const ViewRecord*) {}

void drawObjectCulled(ObjectNode* node, s32) { kpCnkEasyDrawObject(node); }
void drawObjectCulledSimple(ObjectNode* node, s32) { kpCnkSimpleDrawObject(node); }
void drawObjectCulledTiny(ObjectNode* node, s32) { kpCnkTinyDrawObject(node); }
void drawObjectCulledScaled(ObjectNode* node, s32) { kpCnkEasyDrawObject(node); }
void drawObjectCulledScaledSimple(ObjectNode* node, s32) { kpCnkSimpleDrawObject(node); }
void drawObjectCulledScaledTiny(ObjectNode* node, s32) { kpCnkTinyDrawObject(node); }
s32 drawModelCulled(ChunkModel* model) { return model ? kpCnkEasyDrawModel(model) : 0; }
s32 drawModelCulledSimple(ChunkModel* model) { return model ? kpCnkSimpleDrawModel(model) : 0; }
s32 drawModelCulledTiny(ChunkModel* model) { return model ? kpCnkTinyDrawModel(model) : 0; }
s32 drawModelCulledScaled(ChunkModel* model) { return model ? kpCnkEasyDrawModel(model) : 0; }
s32 drawModelCulledScaledSimple(ChunkModel* model) { return model ? kpCnkSimpleDrawModel(model) : 0; }
s32 drawModelCulledScaledTiny(ChunkModel* model) { return model ? kpCnkTinyDrawModel(model) : 0; }
