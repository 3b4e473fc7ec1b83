// Implements: the scan codes of a US PC keyboard for the characters it types.
// Relies on platform/console.h (RawKey); shared by the virtual PC's scripts and the terminal.
#pragma once

#include <cstdint>

#include "platform/console.h"

// The press that types one printable character (or Enter for '\r').
RawKey rawKeyForCharacter(uint8_t character, uint8_t state);
