// The stage play's start-up call: fills the entries through which the framework, the characters and the
// enemies below reach the stage play. Made before the game main runs.
#pragma once

void InstallStagePlay();
