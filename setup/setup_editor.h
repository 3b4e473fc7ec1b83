// The setup editor: the settings form reached with F3 and after a failed Stacker detection.
#pragma once

struct Program;

void runSetupEditor(Program& program);
