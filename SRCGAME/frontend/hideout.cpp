#include "SRCGAME/frontend/hideout.h"

s32 hideoutNoticeShown[3];
