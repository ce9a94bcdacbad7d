#include "FRAMEWORK/video.h"

// Not yet built: the Direct3D video object comes with the video-object issue.
CVideo* GetVideo() { return nullptr; }
