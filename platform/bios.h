// Absolute addresses and values of the PC that the machine-control and mouse layers write or read.
// Relies on nothing; shared by every platform so the values stand in one place.
#pragma once

#include <stdint.h>

namespace bios {
constexpr uint16_t kKeyboardFlagsOffset = 0x0417;  // segment 0000
constexpr uint16_t kResetFlagLowOffset = 0x0472;
constexpr uint16_t kResetFlagHighOffset = 0x0473;
constexpr uint8_t kResetFlagLow = 0x34;
constexpr uint8_t kResetFlagHighWarm = 0x12;  // 1234h: memory test skipped
constexpr uint8_t kResetFlagHighCold = 0x13;  // 1334h: full power-on self-test
constexpr uint16_t kResetSegment = 0xFFFF;
constexpr uint8_t kCmosIndexPort = 0x70, kCmosDataPort = 0x71;
constexpr uint8_t kCmosShutdownStatus = 0x8F;  // register 0Fh, NMI held off while it is written
constexpr uint8_t kShutdownNormalPost = 0x00;
constexpr uint8_t kControllerStatusPort = 0x64;  // also its command port
constexpr uint8_t kControllerInputFull = 0x02;   // status bit: a byte waits for the controller
constexpr uint8_t kControllerPulseReset = 0xFE;  // command: pulse the processor's reset line
constexpr uint16_t kMouseVectorOffset = 0x00CC;  // interrupt 33h * 4
constexpr uint8_t kIretOpcode = 0xCF;

// Keyboard state bits that stop a cursor-block arrow from matching its trap.
constexpr uint8_t kShiftRight = 0x01, kShiftLeft = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;
}  // namespace bios
