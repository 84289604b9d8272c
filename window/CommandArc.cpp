// ARC: an arc of a centre, radius, flatness, start and end angle and tilt;
// or, with 3P at the centre prompt, the arc from a start point through a
// second to an end point, its values in slots 8 to 13. The next run asks
// the plain arc's or the option's first value again.
#include "Command.h"
#include "ConstructEntry.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

namespace Step {
enum : int32_t { Title = 0, Centre = 1, Radius = 2, Flatness = 3, StartAngle = 4, EndAngle = 5, Tilt = 6 };
enum : int { SlotCentreX = 1, SlotRadius = 3, SlotFlatness = 4, SlotStartAngle = 5, SlotEndAngle = 6, SlotTilt = 7 };
// 3P
enum : int32_t { ThroughStart = 7, ThroughOn = 8, ThroughEnd = 9, ThroughNext = 10 };
enum : int { SlotStartX = 8, SlotOnX = 10, SlotEndX = 12 };
}  // namespace Step

// A value step: the value read, kept in its slot and echoed, then the next
// prompt.
TResult AngleStep(TInterpreter& run, const TEntry& entry, const char* echo, int slot, const char* prompt,
                  int32_t next) {
  const auto angle = run.ReadReal(entry);
  if (!angle) return angle.Refusal();
  run.EchoValue(entry, echo, slot, FloatToText(*angle), Texts::Degree);
  return run.Ask(prompt, next);
}

TResult RadiusStep(TInterpreter& run, const TEntry& entry, const char* echo, int slot, const char* prompt,
                   int32_t next) {
  const auto radius = run.ReadRadius(entry);
  if (!radius) return radius.Refusal();
  run.EchoValue(entry, echo, slot, FloatToText(*radius));
  return run.Ask(prompt, next);
}

// A point of 3P before the last, apart from those before it.
TResult ThroughPointStep(TInterpreter& run, const TEntry& entry, const char* label, int slotX, const char* prompt,
                         int32_t next) {
  using namespace Step;
  const auto point = ReadPointFor(run, entry, [&](TPoint p) {
    return slotX == SlotStartX ? TGeoFault::None : CheckApart(SlotPoint(run, SlotStartX), Geo(p));
  });
  if (!point) return point.Refusal();
  run.TakePoint(entry, label, slotX, *point);
  return run.Ask(prompt, next);
}

// An angle of the host's frame as the arc's own, from its tilt, the axis
// angle: the same in the frame the user types in, from 0 to below 360.
double AngleFromTilt(double hostAngle) {
  const double angle = WithinATurn(hostAngle - WithinATurn(Jww.AxisAngle));
  if (!(angle < 0)) return angle;
  const double turned = angle + 360;
  return turned < 360 ? turned : 0;  // a tiny negative angle rounds to a whole turn
}

// The end point draws the arc, with flatness 1 and the axis angle as its
// tilt, as the plain arc is drawn; the base point stays at the end.
TResult ThroughEndStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  TGeoArc arc;
  TFrame frame = TFrame::Host(run);
  const auto end = ReadPointFor(run, entry, [&](TPoint p) {
    frame = TFrame::OfPoints(run, {SlotStartX, SlotOnX}, p);
    const TGeoFault fault = ArcThrough(frame.Slot(SlotStartX), frame.Slot(SlotOnX), frame.Read(p), arc);
    return fault == TGeoFault::None ? Reachable(frame, {arc.Centre, arc.Radius}) : fault;
  });
  if (!end) return end.Refusal();
  run.TakePoint(entry, Texts::EchoEnd, SlotEndX, *end);
  const double start = frame.IsHost() ? AngleFromTilt(arc.StartAngle) : arc.StartAngle;
  const double finish = frame.IsHost() ? AngleFromTilt(arc.EndAngle) : arc.EndAngle;
  run.AddLog(Texts::EchoCentre + TypedText(frame, arc.Centre) + Texts::EchoDrawnRadius + FloatToText(arc.Radius) +
             Texts::EchoDrawnAngles + FloatToText(start) + Texts::EchoDrawnEndAngle + FloatToText(finish) +
             Texts::Degree);
  run.OutLineAttributes();
  const TPoint c = frame.ForHost(arc.Centre);
  JwwOutArc(c.x, c.y, arc.Radius, start, finish, 1, PlusAxisAngle(0));
  return run.FinishElement(ThroughNext);
}

TResult ArcStep(TInterpreter& run, const TEntry& entry) {
  using namespace Step;
  switch (run.Run().FStep) {
    case Title: return run.StartCommand(Texts::TitleArc, Texts::PromptCentre);
    case Centre: {
      if (entry.text == "3P") {
        run.AddLog(Texts::TitleArc3P);
        return run.Ask(Texts::PromptStart, ThroughStart);
      }
      const auto centre = run.EnterPoint(entry, Texts::EchoCentre, SlotCentreX);
      if (!centre) return centre.Refusal();
      return run.Ask(Texts::PromptRadius, Radius);
    }
    case Radius: return RadiusStep(run, entry, Texts::EchoRadius, SlotRadius, Texts::PromptFlatness, Flatness);
    case Flatness:
      return RadiusStep(run, entry, Texts::EchoFlatness, SlotFlatness, Texts::PromptStartAngle, StartAngle);
    case StartAngle:
      return AngleStep(run, entry, Texts::EchoStartAngle, SlotStartAngle, Texts::PromptEndAngle, EndAngle);
    case EndAngle: return AngleStep(run, entry, Texts::EchoEndAngle, SlotEndAngle, Texts::PromptTilt, Tilt);
    case Tilt: {
      const auto tilt = run.ReadReal(entry);
      if (!tilt) return tilt.Refusal();
      run.EchoValue(entry, Texts::EchoTilt, SlotTilt, FloatToText(*tilt), Texts::Degree);
      run.OutLineAttributes();
      const TPoint c = run.HostPoint(SlotCentreX, {run.SlotValue(SlotCentreX), run.SlotValue(SlotCentreX + 1)});
      JwwOutArc(c.x, c.y, run.SlotValue(SlotRadius), run.SlotValue(SlotStartAngle), run.SlotValue(SlotEndAngle),
                run.SlotValue(SlotFlatness), PlusAxisAngle(run.SlotValue(SlotTilt)));
      return run.FinishElement(Title);
    }
    case ThroughStart:
      return ThroughPointStep(run, entry, Texts::EchoStart, SlotStartX, Texts::PromptThrough, ThroughOn);
    case ThroughOn: return ThroughPointStep(run, entry, Texts::EchoThrough, SlotOnX, Texts::PromptEnd, ThroughEnd);
    case ThroughEnd: return ThroughEndStep(run, entry);
    case ThroughNext: return run.Ask(Texts::PromptStart, ThroughStart);
    default: return TResult::Taken();
  }
}

constexpr std::string_view Words[] = {"ARC", "AR", "A"};
constexpr int PointSlots[] = {Step::SlotCentreX};

}  // namespace

extern const TCommand CommandArc = {ModeArc, Words, Step::ThroughNext, ArcStep, PointSlots};
