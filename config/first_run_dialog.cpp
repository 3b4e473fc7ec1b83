// The first-run dialog (not built yet: the run ends in order).
#include "config/first_run_dialog.h"

#include "app/program.h"

void firstRunDialog(Program& p) {
  p.rt.endWithMessage("SysSWAP! needs its settings file SYSSWAP.DAT in the home directory (SYSSWAP).");
}
