// The double-line frame of code page 437 that the menu box and the setup form are drawn with.
#pragma once

#include "platform/text.h"

namespace frame {
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

// `left`, `innerWidth` times `fill`, `right`.
inline Text line(char left, char fill, unsigned innerWidth, char right) {
  Text out;
  out.append(left);
  for (unsigned i = 0; i < innerWidth; ++i) out.append(fill);
  out.append(right);
  return out;
}
}  // namespace frame
