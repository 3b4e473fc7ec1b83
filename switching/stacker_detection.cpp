// Stacker host-drive detection (not built yet).
#include "switching/stacker_detection.h"

#include "app/program.h"

void detectStackerHost(Program&) {}

void stackerNotFound(Program& p) { p.rt.endWithMessage("SysSWAP! ended: Stacker not found."); }
