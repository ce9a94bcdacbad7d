// What the game framework calls of the stage play and presentation: the caption panel and the screen tint
// around the passes, the screens and runs the game flow creates and waits for, event demos, the message
// windows and HUD icon of the tutorial, and the screen fade. Filled by the stage play at start-up; empty
// until then.
//
// A task that the flow only creates and waits for is one creation entry (it answers the task, null while
// empty, so a waiting flow goes on); tasks the framework creates itself come as their callbacks.
#pragma once

#include "SRCGAME/framework/services.h"

constexpr s32 kStageRunnerTaskSize = 168;  // task 28
constexpr s32 kEndingPlayTaskSize = 164;   // task 27, ending variant

struct StagePlayServices {
  // Every exec pass, in every mode: the slide-in caption panel advanced by one frame.
  ServiceEntry<"captionPanelExec", void()> captionPanelExec;
  // At the start of every display pass.
  ServiceEntry<"captionPanelDraw", void()> captionPanelDraw;
  // Before the display pass: the screen tint's colour clamp, when the tint is on.
  ServiceEntry<"colorClampApply", void()> colorClampApply;
  // After the display pass: colour clamping off.
  ServiceEntry<"colorClampOff", void()> colorClampOff;

  // Creation of the rating logo screen, task 14, under the parent.
  ServiceEntry<"LogoScreenTask", TaskRecord*(TaskRecord* parent)> LogoScreenTask;
  // Creation of the picture sequence before a game, task 23, under the parent.
  ServiceEntry<"PictureSequenceTask", TaskRecord*(TaskRecord* parent)> PictureSequenceTask;
  // Creation of the title host, task 22, with the flow's selection record: it runs the attract demo and
  // the title-and-menu task 20, and ends when the demo does.
  ServiceEntry<"TitleScreenTask", TaskRecord*(TaskRecord* parent, s32* selection)> TitleScreenTask;

  // The stage runner, task 28 (kStageRunnerTaskSize bytes; init argument: the flow's selection record).
  ServiceTaskExec<"stageRunnerExec"> stageRunnerExec;
  ServiceEntry<"stageRunnerInit", void(TaskRecord* runner, s32 selection)> stageRunnerInit;
  ServiceEntry<"stageRunnerDestroy", void(TaskRecord* runner)> stageRunnerDestroy;
  // The ending's demo play, task 27 (kEndingPlayTaskSize bytes; init argument: the selection record).
  ServiceTaskExec<"endingPlayExec"> endingPlayExec;
  ServiceEntry<"endingPlayInit", void(TaskRecord* play, s32 selection)> endingPlayInit;
  ServiceEntry<"endingPlayDestroy", void(TaskRecord* play)> endingPlayDestroy;

  // Copies the event camera's view into the buffer of 16 floats and answers 1; 0 without event camera.
  ServiceEntry<"eventCameraGetMatrix", s32(float* view)> eventCameraGetMatrix;
  // Chooses the event demo that follows and starts loading it; 0 when there is none.
  ServiceEntry<"eventDemoChoose", s32()> eventDemoChoose;
  // Loads event n through the loader task 7 and remembers n.
  ServiceEntry<"eventDemoLoad", void(s32 n)> eventDemoLoad;
  // Creates the event runner task 2237 under the parent.
  ServiceEntry<"eventDemoStart", void(TaskRecord* parent)> eventDemoStart;
  // The word the event runner sets when the player skipped the event (its address).
  ServiceEntry<"eventDemoSkipped", s32*()> eventDemoSkipped;
  // Allows (1) or forbids (0) event scripts to start.
  ServiceEntry<"eventScriptEnable", void(s32 flag)> eventScriptEnable;

  // Finds or creates the HUD icon task 2565 under the stage runner and shows the icon.
  ServiceEntry<"hudIconShow", TaskRecord*(s32 icon)> hudIconShow;
  // Message windows (the tutorial's is task 86).
  ServiceEntry<"messageWindowHide", void(TaskRecord* window)> messageWindowHide;
  ServiceEntry<"messageWindowSetTextLang", void(TaskRecord* window, s32 voice, const char* text, s32 language)>
      messageWindowSetTextLang;
  ServiceEntry<"messageWindowShowLang", void(TaskRecord* window, s32 voice, const char* text, s32 language)>
      messageWindowShowLang;

  // The screen fade, task 535.
  ServiceEntry<"screenFadeClear", void()> screenFadeClear;
  ServiceEntry<"screenFadeCreate", TaskRecord*(TaskRecord* parent)> screenFadeCreate;
  ServiceEntry<"screenFadeKill", void()> screenFadeKill;
  ServiceEntry<"screenFadeSet", void(TaskRecord* fade, u32 argb, float speed)> screenFadeSet;
  // 0 while idle, nonzero while fading.
  ServiceEntry<"screenFadeTaskState", s32(TaskRecord* fade)> screenFadeTaskState;
};
StagePlayServices& stagePlayServices();
