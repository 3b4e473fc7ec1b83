// The double-line frame of code page 437 that the menu box and the setup form are drawn with.
#pragma once

class Runtime;

namespace frame {
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

// A frame's rows: left edge, filling, right edge.
inline constexpr char kTopEdge[] = {kTopLeft, kHorizontal, kTopRight};
inline constexpr char kSideEdge[] = {kVertical, ' ', kVertical};
inline constexpr char kBottomEdge[] = {kBottomLeft, kHorizontal, kBottomRight};

// The edge of `row` in a frame whose top row is `top` and bottom row `bottom`.
inline const char* rowEdge(int row, int top, int bottom) {
  return row == top ? kTopEdge : row == bottom ? kBottomEdge : kSideEdge;
}

// Writes `edge[0]`, `innerWidth` times `edge[1]`, `edge[2]` from the cursor, without a line end.
void writeRow(Runtime& rt, const char* edge, unsigned innerWidth);
}  // namespace frame
