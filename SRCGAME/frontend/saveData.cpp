/*
 * Storage for the shared file image, 802 blocks of 512 bytes.
 */
#include "SRCGAME/frontend/saveData.h"

u8 backupFileImage[kFileImageBytes];
