// POLYGON: a regular polygon of n sides about a centre through one vertex,
// all its sides written in one run; the next run keeps the number of sides
// and asks the next centre.
#include "Command.h"
#include "ConstructEntry.h"
#include "JwwGaibu.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Sides = 1, Centre = 2, Vertex = 3, Next = 4 };
enum : int { SlotCentreX = 1, SlotSides = 3, SlotVertexX = 4 };  // x, then y in the next slot
}  // namespace Step

TResult ReadSides(TInterpreter& run, const TEntry& entry) {
  const auto sides = run.ReadInt(entry, Texts::RangeSides);
  if (!sides) return sides.Refusal();
  if (*sides < PolygonMinSides || *sides > PolygonMaxSides)
    return RefuseShape(run, entry, TShapeRefusal::SidesOutOfRange);
  run.EchoValue(entry, Texts::EchoSides, Step::SlotSides, IntToText(*sides));
  return run.Ask(Texts::PromptCentre, Step::Centre);
}

// The polygon is made before its vertex is taken: a vertex at the centre,
// sides below the tolerance or vertices beyond the doubles are refused at
// the vertex like a typo. A centre or vertex from the selection makes it
// in the host's frame, from their own numbers.
TResult DrawPolygon(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  const auto vertex = run.PeekPoint(entry);
  if (!vertex) return vertex.Refusal();
  std::vector<TGeoPoint> vertices;
  const TFrame frame = TFrame::OfPoints(run, {SlotCentreX}, *vertex);
  const int sides = TextToInt(run.Run().FArgs[SlotSides]);
  if (const TShapeRefusal refusal = PolygonVertices(sides, frame.Slot(SlotCentreX), frame.Read(*vertex), vertices);
      refusal != TShapeRefusal::None)
    return RefuseShape(run, entry, refusal);
  for (TGeoPoint& v : vertices) v = Geo(frame.ForHost(v));
  return DrawSegments(run, entry, ClosedOutline(vertices), TShapeRefusal::SidesCollapse,
                      {*vertex, Texts::EchoVertex, SlotVertexX, Next});
}

TResult PolygonStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitlePolygon, Texts::PromptSides);
    case Sides: return ReadSides(run, entry);
    case Centre: {
      const auto centre = run.EnterPoint(entry, Texts::EchoCentre, SlotCentreX);
      if (!centre) return centre.Refusal();
      return run.Ask(Texts::PromptVertex, Vertex);
    }
    case Vertex: return DrawPolygon(run, entry);
    case Next: return run.Ask(Texts::PromptCentre, Centre);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"POLYGON", "POL"};

}  // namespace

extern const TCommand CommandPolygon = {ModePolygon, Words, Step::Next, PolygonStep};
