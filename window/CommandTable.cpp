// The one table of the commands.
#include "Command.h"

// A const at namespace scope is local to its file by default, so each definition must also say
// extern for these declarations to link.
extern const TCommand CommandLayerGroup, CommandLayer, CommandColor, CommandLineType, CommandLineWidth;
extern const TCommand CommandHelp;
extern const TCommand CommandLine, CommandPoint, CommandMarker, CommandCircle, CommandEllipse, CommandArc;
extern const TCommand CommandRectangle, CommandPolygon, CommandOffset;
extern const TCommand CommandTangent;

namespace {

const TCommand* const Commands[] = {
    &CommandLayerGroup, &CommandLayer,   &CommandColor,  &CommandLineType, &CommandLineWidth, &CommandHelp,
    &CommandLine,       &CommandPoint,   &CommandMarker, &CommandCircle,   &CommandEllipse,   &CommandArc,
    &CommandRectangle,  &CommandPolygon, &CommandOffset, &CommandTangent,
};

}  // namespace

const TCommand* CommandOfMode(int32_t mode) {
  for (const TCommand* command : Commands)
    if (command->mode == mode) return command;
  return nullptr;
}

// The whole word must match, case included: "PO" finds POINT and "POL" finds POLYGON. If two
// commands shared a word, the earlier one in the table would win.
const TCommand* CommandOfKeyword(std::string_view entry) {
  for (const TCommand* command : Commands)
    for (const std::string_view keyword : command->keywords)
      if (keyword == entry) return command;
  return nullptr;
}

// Idle has the single step 0; an unknown mode gives -1, below every step.
int32_t LastStep(int32_t mode) {
  if (mode == ModeIdle) return 0;
  const TCommand* command = CommandOfMode(mode);
  return command ? command->lastStep : -1;
}
