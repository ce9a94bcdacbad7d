// The collision lists' chunk handling, shared by the registrations and the collision pass.
//
// A list never takes more than its 2,500 entries of a frame, so nothing reaches past its 50 chunk
// pointers: an append beyond that, or one whose chunk cannot be allocated, is dropped and reported.
#pragma once

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/collision.h"

void* collisionAllocate(u32 size);

// Empty without freeing.
template <class T>
void collisionListEmpty(CollisionList<T>& list) {
  std::memset(&list, 0, sizeof(list));
}

// Frees every chunk the list holds.
template <class T>
void collisionListClear(CollisionList<T>& list) {
  for (T*& chunk : list.chunks) {
    if (chunk) dvMemFree(chunk);
    chunk = nullptr;
  }
  list.index = list.count = 0;
}

// Makes sure the next n appends succeed: true when they fit the list and their chunks are there.
template <class T>
bool collisionListReserve(CollisionList<T>& list, s32 n) {
  const s32 first = list.size();
  if (!ZT_CHECK_TEXT(first + n <= kCollisionListCapacity, "collision list holds at most 2500 entries a frame")) {
    return false;
  }
  for (s32 i = first; i < first + n; ++i) {
    T*& chunk = list.chunks[i / kCollisionChunkEntries];
    if (chunk) continue;
    chunk = static_cast<T*>(collisionAllocate(sizeof(T) * kCollisionChunkEntries));
    if (!ZT_CHECK_TEXT(chunk != nullptr, "collision list chunk allocated")) return false;
  }
  return true;
}

// The next entry (uninitialised), or null when the append is dropped.
template <class T>
T* collisionListAppend(CollisionList<T>& list) {
  if (!collisionListReserve(list, 1)) return nullptr;
  T* entry = &list.chunks[list.index][list.count];
  if (++list.count == kCollisionChunkEntries) {
    ++list.index;
    list.count = 0;
  }
  return entry;
}
