// The front end's start-up call: fills the framework's front-end entries. Made before the game main runs.
#pragma once

void InstallFrontEnd();
