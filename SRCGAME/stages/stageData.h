// The one rule by which the stages read their loaded data: a record is followed only when it lies wholly
// inside the console-memory image (records outside the image are the program's own and taken as they
// are); a list walk stops at the image's end. Anything else is absent, reported once per kind of record.
#pragma once

#include "HOST/base/memory.h"
#include "HOST/base/types.h"

// True when the record of the given size at p may be read: p is not null, and lies wholly in the image
// when it starts there. A refused record is reported once under its text.
bool stageRecordOk(const void* p, u32 bytes, const char* what);

// The same for a pointer read out of the record `from`: followed only into the image when `from` lies in
// it (host::PointerFromDataOk), at the record's alignment.
bool stagePointerOk(const void* from, const void* p, u32 bytes, u32 alignment, const char* what);

// For a walk from first: when first lies in the image, the entry at `at` must lie in it too (the walk
// stops at the image's end, reported once); else as stageRecordOk.
bool stageWalkOk(const void* first, const void* at, u32 bytes, const char* what);

template <class T>
const T* stageRecord(const T* p, const char* what) {
  return stageRecordOk(p, sizeof(T), what) ? p : nullptr;
}
template <class T>
T* stageRecord(T* p, const char* what) {
  return stageRecordOk(p, sizeof(T), what) ? p : nullptr;
}
// Entry i of an array starting at p: null when the entry would leave the image.
template <class T>
T* stageEntry(T* p, s32 i, const char* what) {
  if (!p || i < 0) return nullptr;
  return stageRecord(p + i, what);
}
// Forgets which kinds were reported (tests start over with it).
void stageDataForgetReports();
