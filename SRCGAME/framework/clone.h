// The clone pool: 64 blocks of 32 KB, aligned to 32 KB, into which model trees are copied (to be recoloured
// or reshaped without touching the loaded tree) or blended from three trees of the same shape. A block's
// first word is its in-use flag; the copied tree starts 32 bytes into it, laid out by a cursor: a node in
// a 64-byte slot, a model in a 32-byte slot, a vertex or polygon list in the next multiple of 32 above
// its size.
#pragma once

#include "HOST/base/types.h"

struct ObjectNode;

constexpr s32 kCloneBlockCount = 64;
constexpr u32 kCloneBlockSize = 0x8000;
constexpr u32 kCloneBlockHead = 32;
constexpr u32 kCloneNodeSlot = 64;
constexpr u32 kCloneModelSlot = 32;

// Allocates the pool on the first call; every call marks every block free.
void clonePoolInit();

// A copy of the tree in a block of its own, or null: for a null tree, before clonePoolInit, with every
// block in use, and for a tree that does not fit a block (the block is given back).
ObjectNode* cloneObject(const ObjectNode* tree);
// A copy of tree 3 whose first vertex chunks, centres and radii are w1 x tree 1 + w2 x tree 2 + w3 x tree 3,
// or null (then the block is given back): when a top node is missing, when a node with a model meets one
// without in tree 1 or 2, a missing vertex list, a polygon list of tree 3 that tree 1 or 2 lacks, a first
// vertex chunk of tree 1 or 2 with fewer vertices than tree 3's, and as cloneObject. Below the top a node
// that cannot be blended leaves a null link, and a node of tree 3 without a model is copied alone, its
// links those of tree 3.
ObjectNode* cloneObjectMorph(const ObjectNode* tree1, const ObjectNode* tree2, const ObjectNode* tree3, float w1,
                             float w2, float w3);
// Gives the copy's block back (null does nothing; a pointer that is no copy of the pool is reported).
void cloneFree(ObjectNode* copy);

// Bytes of a vertex list (32-bit words, a chunk's header word counting in its upper 16 bits the words that
// follow it) or of a polygon list (16-bit words), the end word included; 0 when no end lies within room
// bytes.
u32 cloneVertexListSize(const void* list, u32 room);
u32 clonePolygonListSize(const void* list, u32 room);
