// The answer rules of the prompted line input: what a typed line gives, or that it must be typed again.
#pragma once

#include "platform/text.h"

// What the line input writes on a line of its own before it asks again.
constexpr const char* kRedoFromStart = "Redo from start";

// False when the line must be typed again ("Redo from start"): a comma outside double quotes,
// or anything but blanks after a closing double quote. `answer` may be `typed` itself: the
// answer is a piece of the line, taken in place.
bool parseAnswer(const Text& typed, Text& answer);
