// The window's bounds, which the state file keeps.
#pragma once

#include <cstdint>

// The design bounds by default.
struct TBounds {
  // The smallest saved size that still shows the log and the input box.
  static constexpr int32_t MinWidth = 300, MinHeight = 100;

  int32_t Left = 192;
  int32_t Top = 107;
  int32_t Width = 443;
  int32_t Height = 120;

  // Both width and height of the design when either is below the smallest
  // usable size; the saved size otherwise.
  void KeepUsableSize() {
    if (Width >= MinWidth && Height >= MinHeight) return;
    const TBounds design;
    Width = design.Width;
    Height = design.Height;
  }
};
