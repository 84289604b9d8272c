// A command of the interpreter, and the one table that lists them
// (CommandTable.cpp). A command is a unit of its own, Command*.cpp: its
// keywords, its steps and the slots they fill, the step the next run
// continues at and the records it writes. Adding one is a new unit that
// defines its `extern const TCommand CommandName`, a row of the table (and
// its extern line there) and its texts in tools/gen_texts.py.
//
// A step reads the entry through the interpreter's readers, which return
// the value or a refusal with its reason: the step returns that refusal as
// it is, and the prompt, the step and the typed text stay. A step that ends
// an element writes its records (as many as it needs, through the exchange
// layer's output operations) and returns FinishElement(continuation step).
// A point it writes goes through run.HostPoint(its slots, the point), so
// that a point of the host's reaches the host as the host's own number;
// the slots where it keeps points are listed in pointSlots, so that a run
// at another axis angle turns them into its frame. Slot 40 is the
// interpreter's (the axis angle the points were typed at).
// A step may look at the typed text before reading it as a value (an
// option word, say) and may refuse on its own terms with RefuseTyped or
// RefuseAsked; references to the selection are read through References.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "Interpreter.h"
#include "JwwGaibu.h"
#include "Shapes.h"

struct TCommand {
  TMode mode;
  std::span<const std::string_view> keywords;  // upper case, as a normalised entry
  int32_t lastStep;                            // the highest step the command can be at
  // Runs the step run.Run().FStep for the entry; step 0 ignores it and
  // shows the title.
  TResult (*step)(TInterpreter& run, const TEntry& entry);
  // The slots where it keeps points, each the x of an x, y pair: those a
  // change of the host's axis angle turns into the new frame.
  std::span<const int> pointSlots = {};
};

// The command of a mode; null for a mode no command has.
const TCommand* CommandOfMode(int32_t mode);
// The command a keyword starts; null for a word that is no keyword.
const TCommand* CommandOfKeyword(std::string_view entry);
// The highest step a mode's command can be at; 0 at idle, -1 for a mode no
// command has.
int32_t LastStep(int32_t mode);

// ---- Geometry the drawing commands share ----
// A typed point turned about the origin by the host's axis angle: as the
// host gets it, unless it is one of the host's own points (see
// TInterpreter::HostPoint, which commands use for their records).
TPoint ToHost(TPoint typed);
// An element's own angle as the host gets it: plus the axis angle, less its
// whole turns, so that a huge axis angle does not swallow the element's.
double PlusAxisAngle(double degrees);

// ---- What the shape commands share (ShapeOutput.cpp) ----
// The point that makes a shape, the shape's sides and where its element
// ends: the point as TakePoint keeps and echoes it, and the step the next
// run continues at.
struct TShapeEnd {
  TPoint point;
  const char* label;
  int slotX;
  int32_t continuationStep;
};
// Ends an element of segments, given in the host's frame: they are checked
// whole first, and refused (tooShort's reason for one the host would drop
// as too short, else as too large) with nothing taken; otherwise the point
// is taken and the segments written after the attribute records.
TResult DrawSegments(TInterpreter& run, const TEntry& entry, const std::vector<TSegment>& segments,
                     TShapeRefusal tooShort, const TShapeEnd& end);
// Why a shape cannot be made, as the feedback line says it.
TResult RefuseShape(const TInterpreter& run, const TEntry& entry, TShapeRefusal refusal);
