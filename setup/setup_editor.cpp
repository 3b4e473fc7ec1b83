// The setup editor (not built yet: returns at once).
#include "setup/setup_editor.h"

#include "app/program.h"

void runSetupEditor(Program&) {}
