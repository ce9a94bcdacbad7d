// What the name entry's source files share: pad bits, the pose control's place and small helpers.
#pragma once

#include "HOST/base/types.h"

struct NameEntryRecord;
struct NameEntryLetter;

namespace nameentry {

constexpr u32 kPadB = 0x2, kPadA = 0x4, kPadUp = 0x10, kPadDown = 0x20, kPadLeft = 0x40, kPadRight = 0x80,
              kPadY = 0x200;
constexpr float kPoseCentreX = 516.0f, kPoseCentreY = 190.0f;
constexpr float kTurnToRadians = 6.28318530718f / 65536.0f;
constexpr u32 kGreen = 0xFF00DC00u, kDarkBlue = 0xFF00003Cu, kGrey = 0xFF969696u, kWhite = 0xFFFFFFFFu;

// A menu sound: soundPlayEffect (type, kind, number).
void Sound(s32 type, s32 kind, s32 number);
// Left or right pressed, repeating, or (when flick is set) flicked with the stick.
bool Left(bool flick);
bool Right(bool flick);
void FreeModels(NameEntryLetter* letter);
void OpenConfirmation(NameEntryRecord* n, s32 returnMode);
// Renders the lettering layer and asks the host for the editor.
void ToEditor(NameEntryRecord* n);

}  // namespace nameentry
