// What the shape commands share: a shape's refusal as the feedback line
// says it, and a shape's sides as the host gets them.
#include "Command.h"
#include "EntryText.h"
#include "JwwGaibu.h"
#include "Texts.h"

std::vector<TJwwSegment> SidesToHost(const std::vector<TSegment>& sides) {
  std::vector<TJwwSegment> host;
  host.reserve(sides.size());
  for (const TSegment& side : sides) {
    const TPoint start = ToHost({side.Start.X, side.Start.Y}), end = ToHost({side.End.X, side.End.Y});
    host.push_back({start.x, start.y, end.x, end.y});
  }
  return host;
}

TResult RefuseShape(const TInterpreter& run, const TEntry& entry, TShapeRefusal refusal) {
  switch (refusal) {
    case TShapeRefusal::None: break;
    case TShapeRefusal::Narrow: return run.RefuseTyped(entry, Texts::RefusedNarrow);
    case TShapeRefusal::SidesOutOfRange:
      return run.RefuseTyped(entry, Texts::RefusedOutOfRange, AskedName(Texts::PromptSides), Texts::RangeSides);
    case TShapeRefusal::VertexAtCentre: return run.RefuseTyped(entry, Texts::RefusedVertexAtCentre);
    case TShapeRefusal::SidesCollapse: return run.RefuseTyped(entry, Texts::RefusedSidesCollapse);
    case TShapeRefusal::DistanceTooSmall: return run.RefuseAsked(entry, Texts::RefusedNotAbove);
    case TShapeRefusal::NoLength: return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefNoLength);
    case TShapeRefusal::NoRadius: return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefNoRadius);
    case TShapeRefusal::OnEntity: return run.RefuseTyped(entry, Texts::RefusedOnEntity);
    case TShapeRefusal::RadiusTooSmall: return run.RefuseTyped(entry, Texts::RefusedCopyVanishes);
    case TShapeRefusal::ThroughCentre: return run.RefuseTyped(entry, Texts::RefusedThroughCentre);
    case TShapeRefusal::TooLarge: return run.RefuseTyped(entry, Texts::RefusedTooLarge);
  }
  return TResult::Taken();
}
