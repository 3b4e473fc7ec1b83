// CommandInterpreter for DOS: builds the command tail and parameter block for INT 21h AX=4B00h,
// runs the interpreter named by COMSPEC and maps its failure to start (a missing program as
// "File not found" or "Path not found", a lack of memory as "Out of memory", anything else as
// "Illegal function call").
// Relies on dos_exec.S (the EXEC call itself) and on the start-up code having shrunk the
// program's memory block, so that the child finds memory.
#include "platform/dos/dos_interpreter.h"

#include "platform/dos/dos_exec.h"
#include "platform/dos/far_memory.h"

namespace {
constexpr uint16_t kFileNotFound = 2, kPathNotFound = 3, kNotEnoughMemory = 8;
constexpr uint16_t kPspFcb1 = 0x005C, kPspFcb2 = 0x006C;

// Length byte, text, CR: what DOS copies to the child's PSP at 80h.
struct CommandTail {
  uint8_t length;
  char text[127 + 1];
} __attribute__((packed));
}  // namespace

void DosInterpreter::interpreterName(Text& program) {
  machine_.environmentValue("COMSPEC", program);
  if (program.empty()) program.assign(kDefaultInterpreter);
}

Status DosInterpreter::runCommand(const Text& line) {
  if (line.length() > kCommandLineLimit) return Status::failure(dos_error::kIllegalFunctionCall);
  Text program;
  interpreterName(program);

  // "/C " and the line; the limit checked above keeps it within the tail.
  CommandTail tail;
  tail.text[0] = '/';
  tail.text[1] = 'C';
  tail.text[2] = ' ';
  const unsigned n = 3 + line.length();
  for (unsigned i = 3; i < n; ++i) tail.text[i] = line.c_str()[i - 3];
  tail.text[n] = '\r';
  tail.length = static_cast<uint8_t>(n);

  // The child gets the program's environment and its two FCBs, which no interpreter reads.
  const uint16_t psp = far_memory::pspSegment();
  const ExecParameters parameters = {
      machine_.environmentSegment(),
      static_cast<uint16_t>(reinterpret_cast<uintptr_t>(&tail)), far_memory::dataSegment(),
      kPspFcb1, psp,
      kPspFcb2, psp};
  const uint16_t error = dosExec(program.c_str(), &parameters);
  console_.takeCursorFromBios();
  switch (error) {
    case 0: return Status();
    // Named as they are: COMSPEC names no program, which no answer of the setup can mend.
    case kFileNotFound: return Status::failure(dos_error::kFileNotFound);
    case kPathNotFound: return Status::failure(dos_error::kPathNotFound);
    case kNotEnoughMemory: return Status::failure(dos_error::kOutOfMemory);
    default: return Status::failure(dos_error::kIllegalFunctionCall);
  }
}

void DosInterpreter::memoryForStart(uint32_t& freeBytes, uint32_t& neededBytes) {
  Text program;
  interpreterName(program);
  memoryToLoad(program.c_str(), &freeBytes, &neededBytes);
}
