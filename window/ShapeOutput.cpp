// What the shape commands share: a shape's refusal as the feedback line
// says it, and an element of segments ended whole or refused whole.
#include "Command.h"
#include "EntryText.h"
#include "JwwGaibu.h"
#include "Texts.h"

// Turns a shape's segments into output in two stages: they are first copied to the host's form and
// judged together, and the run is changed only when the whole set would be written. A set that
// fails goes to RefuseShape, which turns the kind of refusal into the feedback text.
TResult DrawSegments(TInterpreter& run, const TEntry& entry, const std::vector<TSegment>& segments,
                     TShapeRefusal tooShort, const TShapeEnd& end) {
  std::vector<TJwwSegment> host;
  host.reserve(segments.size());
  for (const TSegment& s : segments) host.push_back({s.Start.X, s.Start.Y, s.End.X, s.End.Y});
  // Returning here, before TakePoint, leaves the entry untaken and no line put out. Only a
  // degenerate set gives the caller's tooShort; any other failing fate counts as too large.
  if (const TJwwFate fate = JwwLinesFate(host); fate != TJwwFate::Written)
    return RefuseShape(run, entry, fate == TJwwFate::Degenerate ? tooShort : TShapeRefusal::TooLarge);
  run.TakePoint(entry, end.label, end.slotX, end.point);
  // The attributes go out ahead of the lines, and only once the set has passed.
  run.OutLineAttributes();
  (void)JwwOutLines(host);
  return run.FinishElement(end.continuationStep);
}

TResult RefuseShape(const TInterpreter& run, const TEntry& entry, TShapeRefusal refusal) {
  switch (refusal) {
    case TShapeRefusal::None: break;
    case TShapeRefusal::Narrow: return run.RefuseTyped(entry, Texts::RefusedNarrow);
    case TShapeRefusal::SidesOutOfRange:
      return run.RefuseTyped(entry, Texts::RefusedOutOfRange, AskedName(Texts::PromptSides), Texts::RangeSides);
    case TShapeRefusal::VertexAtCentre: return run.RefuseTyped(entry, Texts::RefusedVertexAtCentre);
    case TShapeRefusal::SidesCollapse: return run.RefuseTyped(entry, Texts::RefusedSidesCollapse);
    // The one refusal made through RefuseAsked instead of RefuseTyped.
    case TShapeRefusal::DistanceTooSmall: return run.RefuseAsked(entry, Texts::RefusedNotAbove);
    // The second text is the detail filled into the general reference refusal.
    case TShapeRefusal::NoLength: return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefNoLength);
    case TShapeRefusal::NoRadius: return run.RefuseTyped(entry, Texts::RefusedReference, Texts::RefusedRefNoRadius);
    case TShapeRefusal::OnEntity: return run.RefuseTyped(entry, Texts::RefusedOnEntity);
    case TShapeRefusal::RadiusTooSmall: return run.RefuseTyped(entry, Texts::RefusedCopyVanishes);
    case TShapeRefusal::ThroughCentre: return run.RefuseTyped(entry, Texts::RefusedThroughCentre);
    case TShapeRefusal::TooLarge: return run.RefuseTyped(entry, Texts::RefusedTooLarge);
  }
  // Reached with None: nothing is refused, so the entry counts as taken.
  return TResult::Taken();
}
