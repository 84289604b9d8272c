// The run's fields: the command in progress, its step and argument slots,
// the base point and the attributes new drawing gets. The state file
// carries them from one run to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The commands, as the state file stores them.
enum TMode : int32_t {
  ModeIdle = 0,
  ModeLayerGroup = 1,
  ModeLayer = 2,
  ModeColor = 3,
  ModeLineType = 4,
  ModeLineWidth = 5,
  ModeHelp = 10,
  ModeLine = 11,
  ModePoint = 12,
  ModeMarker = 13,
  ModeCircle = 14,
  ModeEllipse = 15,
  ModeArc = 16,
  ModeRectangle = 17,
  ModePolygon = 18,
  ModeOffset = 19,
  ModeTangent = 20,
};

// Step 0 shows a command's title and leaves it at step 1, which asks its
// first value.
inline constexpr int32_t TitleStep = 0;
inline constexpr int32_t FirstValueStep = 1;

struct TRunFields {
  static constexpr int ArgSlots = 40;
  // The axis angle the points in the slots and the base point were typed
  // at: a run at another turns them into its own frame. Empty (a state of
  // an older release) or no number: the frame has not changed.
  static constexpr int SlotAxisAngle = 40;

  int32_t FMode = 0;
  int32_t FStep = 0;
  int32_t FLastMode = 0;
  double FBaseX = 0;
  double FBaseY = 0;
  int32_t FColor = 0;
  int32_t FLType = 0;
  int32_t FLWidth = 0;
  // Slots 1-40 (0 unused): the accepted values as the texts their echo
  // lines show.
  std::array<std::string, ArgSlots + 1> FArgs;
};
