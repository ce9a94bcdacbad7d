// Task 550: the export of the graffiti tools. It asks whether to save the picture; on yes it flattens the
// two paint layers and the lettering layer into one picture, builds the export record (the graffiti file's
// content), hands it to the save task as the graffiti file of the canvas size and waits for that task to
// end. When the player's own design of that size is the one in use, the game's graffiti image of the size
// takes the picture at once.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct TextureList;

constexpr TaskId kTaskIdGraffitiExport = 550;

struct GraffitiExportTaskRecord {
  TaskRecord task;
  TextureList* textures;  // the host's canvas list
  s32 size;               // 0 small, 1 large, 2 extra large
  s32 choice;             // 0 save, 1 back
  s32 state;              // 1 asking; after rendering, the record's length in bytes
  TaskRecord* saveTask;   // task 543 while it saves
};

// Where the record is built (console address 0x8C800000), little-endian: u32 title length, the title
// (tools text 0, no zero), u32 comment length, the comment (tools text 1), u32 pixel length, the canvas's
// ARGB4444 texels row after row.
constexpr u32 kGraffitiExportRecordAddress = 0x20800000u;

// Writes the record into out (capacity bytes); answers its length, or 0 (nothing written) when it does not
// fit. Null texts count as empty.
u32 graffitiExportWriteRecord(u8* out, u64 capacity, const char* title, const char* comment, const u16* texels,
                              u32 pixelBytes);

TaskRecord* graffitiExportCreate(TaskRecord* parent);
void graffitiExportInit(TaskRecord* task);
void graffitiExportDestroy(TaskRecord* task);
void graffitiExportExec(TaskRecord* task);
void graffitiExportDisplay(TaskRecord* task);
// Back to the screen the export came from (lettering or editor), and the export ends.
void graffitiExportFinish(GraffitiExportTaskRecord* e);
void graffitiExportInput(GraffitiExportTaskRecord* e);
void graffitiExportSave(GraffitiExportTaskRecord* e);
// Flattens slots 0, 1 and 3 of the list into slot 2 and writes the record; answers its length (0 without a
// list or when the record does not fit).
s32 graffitiExportRender(TextureList* list, s32 size);
