// The event tables of the program: the event record rows and, by event number, the two loads an event
// makes (its script file, then its texture file). The kit's event writer reads the same tables, so kit-made
// event archives and the program agree on which file an event loads.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/stageplay/eventScript.h"

constexpr s32 kEventArchive = 67;      // the EVENT archive of the language's archive table
constexpr s32 kEventScriptFiles = 87;  // script f is file 2f, its texture file 2f + 1
constexpr s32 kEventScriptLoadKind = 16;

extern const EventRecord eventRecordTable[kEventCount];
// The script file of event n (rows ending in "S" share the file of the row before them); -1 outside 0..111.
s32 eventScriptFileOf(s32 n);
// The load script of event n: (16, f) and the end pair; null outside 0..111.
const LoadScriptPair* eventScriptLoadScript(s32 n);
// The texture file list of event n, two rows: {67, 2f + 1, 0x8CF00000, texture list, kind 13, type 0} and the
// end row; the manager fills the texture list in. Null outside 0..111.
LoadFileEntry* eventTextureFileList(s32 n);
