// The enemies' shots, billboard effects and blasts, and the blast list the manager keeps.
#pragma once

// The frame switch of the blast list: the points appended during the last frame become the ones read.
void enemyBlastListSwitch();
