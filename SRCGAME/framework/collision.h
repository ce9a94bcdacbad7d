// Collision: the per-frame registry of colliders and the contacts found between them and the world.
#pragma once

// Empties all lists without freeing (from taskInit).
void collisionInit();
// Clears the collider lists and the stage slot (before the tasks of a normal exec pass run).
void collisionResetFrame();
// Tests everything registered this pass and links the contacts (after the task walk).
void collisionCheckAll();
