// Help: the commands, then the settings new drawing gets.
#include <iterator>

#include "Command.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Texts.h"

namespace {

TResult HelpStep(TInterpreter& run, const TEntry& /*entry*/) {
  // The axis angle, FirstLg and FirstLy come from the shared Jww data, the colour, line type and
  // width from the run's own fields.
  const TRunFields& f = run.Run();
  std::string status = Texts::StatusAxis;
  status += FloatToText(Jww.AxisAngle);
  status += Texts::StatusLg + IntToText(Jww.FirstLg);
  status += Texts::StatusLy + IntToText(Jww.FirstLy);
  status += Texts::StatusLc + IntToText(f.FColor);
  status += Texts::StatusLt + IntToText(f.FLType);
  status += Texts::StatusLw + IntToText(f.FLWidth);
  const std::string lines[] = {Texts::HelpSettings, Texts::HelpDrawing, Texts::HelpAdded, status};
  for (const std::string& line : lines) run.AddLog(line);
  // The count comes from the array, four lines here, so it stays equal to the lines logged when
  // one is added or dropped.
  return run.ShowHelp(std::size(lines));
}

constexpr std::string_view HelpWords[] = {"MANUAL", "MAN", "HELP", "?"};

}  // namespace

extern const TCommand CommandHelp = {ModeHelp, HelpWords, 0, HelpStep};
