// CommandInterpreter for DOS: runs the interpreter named by COMSPEC with the line and maps its failure to start (a missing program as
// "File not found" or "Path not found", a lack of memory as "Out of memory", anything else as
// "Illegal function call").
// Relies on dos_exec.S (the EXEC call itself) and on the start-up code having shrunk the
// program's memory block, so that the child finds memory.
#include "platform/dos/dos_interpreter.h"

#include "platform/dos/dos_exec.h"
#include "platform/dos/far_memory.h"

namespace {
constexpr uint16_t kFileNotFound = 2, kPathNotFound = 3, kNotEnoughMemory = 8;
}  // namespace

Status DosInterpreter::runCommand(const Text& line) {
  if (line.length() > kCommandLineLimit) return Status::failure(dos_error::kIllegalFunctionCall);
  // DOS is given COMSPEC's value where it lies in the environment block, whatever its length:
  // no copy of it is on the stack, beneath every COPY, while the child runs.
  const uint16_t environment = machine_.environmentSegment();
  uint16_t segment = environment;
  uint16_t program = machine_.environmentValueAt("COMSPEC");
  if (program == 0 || far_memory::readByte(environment, program) == 0) {
    segment = far_memory::dataSegment();
    program = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(kDefaultInterpreter));
  }

  // The limit checked above keeps "/C " and the line within the tail.
  const uint16_t error = execCommand(segment, program, line.c_str(), static_cast<uint16_t>(line.length()),
                                     environment);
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

void DosInterpreter::memoryForStart(const Text& program, uint32_t& freeBytes, uint32_t& neededBytes) {
  memoryToLoad(program.c_str(), &freeBytes, &neededBytes);
}
