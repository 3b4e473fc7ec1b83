// Whole files read as bytes with SysSWAP's own file operations: their size, whether two hold the
// same bytes, and a copy that needs no command interpreter. Every failure comes back as a status.
#pragma once

#include <stdint.h>

#include "platform/status.h"

class Runtime;
class Text;

Status fileSize(Runtime& rt, const Text& path, uint32_t& size);
// Whether the file is there. Only "File not found" at its open says that it is not, and is no
// failure; any other failure, and any met while the file is then read to its end and closed,
// comes back with `there` set.
Status fileThere(Runtime& rt, const Text& path, bool& there);
// `same` is set only when both files could be read to their ends.
Status sameBytes(Runtime& rt, const Text& a, const Text& b, bool& same);
// Makes `to` hold the bytes of `from` (an empty `from` gives an empty file).
Status copyBytes(Runtime& rt, const Text& from, const Text& to);
// An empty file: what stands for a start-up file that was not there.
Status makeEmptyFile(Runtime& rt, const Text& path);
// The file deleted, the command line run: each failure comes back instead of meeting a trap.
Status removeFileStatus(Runtime& rt, const Text& path);
Status runCommandStatus(Runtime& rt, const Text& line);
// Whether `status` is a success; else the failure is told in `what`, which names its subject:
// ": ERROR" is added to it, as a failure is told on the screen.
bool okOrTold(const Status& status, Text& what);
// The same with "SUBJECT: ERROR" in `what` on a failure. `what` is not `subject`.
bool okOrTold(const Status& status, const Text& subject, Text& what);
