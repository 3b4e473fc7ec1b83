// EXEC for the DOS programs: the parameter block of INT 21h AX=4B00h and the call itself.
// Relies on dos_exec.S, which keeps the caller's stack across the call.
#pragma once

#include <stdint.h>

// What DOS gives the child: its environment (0: a copy of the caller's), its command tail
// (length byte, text, CR) and the two FCBs it copies to the child's PSP.
struct ExecParameters {
  uint16_t environment;
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment;
  uint16_t fcb2Offset, fcb2Segment;
} __attribute__((packed));

// The largest block of memory free, and what DOS needs free to load the program: an .EXE's load
// image (its pages less the header) and its minimum allocation, a .COM's bytes, either with the
// PSP; 0 when the file cannot be opened.
extern "C" __attribute__((regparm(0))) void memoryToLoad(const char* program, uint32_t* freeBytes,
                                                         uint32_t* neededBytes);

// The program named at programSegment:program run with the command tail "/C " + `line`
// (`length` bytes, at most 124), the environment given and the PSP's two FCBs: 0 when the child
// ran, else the DOS error code.
extern "C" __attribute__((regparm(0))) uint16_t execCommand(uint16_t programSegment, uint16_t program,
                                                            const char* line, uint16_t length,
                                                            uint16_t environment);

// INT 21h AX=4B00h on the program named at programSegment:program: 0 when the child ran, else
// the DOS error code.
extern "C" __attribute__((regparm(0))) uint16_t dosExec(uint16_t programSegment, uint16_t program,
                                                        const ExecParameters* parameters);
