// Spray targets: the paintable surfaces of the world and the per-frame probe against them.
#pragma once

// Empties the registry and switches the probe off.
void sprayTargetReset();
// Answers the query points registered this pass.
void sprayTargetCheckAll();
