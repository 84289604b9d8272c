/*
 * Matches a lone argument against the known options and writes the fixed answer to the caller's
 * stream; the result leaves ending the program to the caller.
 */
#include "CommandLine.h"

#include <string_view>

#include "Version.h"

namespace {

constexpr const char* Usage =
    "usage: rv52 [--help | --version]\n"
    "\n"
    "rv52 draws into a CAD program by typed commands. The CAD program writes\n"
    "JWC_TEMP.TXT beside rv52 and starts it; rv52 asks for a command and its\n"
    "values, writes the new element into JWC_TEMP.TXT and ends. Beside rv52 it\n"
    "keeps rv52.dat (the command in progress and the window), rv52.txt (the\n"
    "log) and rv52.his (earlier entries).\n"
    "\n"
    "  -h, --help  print this text and end\n"
    "  --version   print the version and end\n"
    "\n"
    "Any other arguments are ignored. Type ? in the window for the commands.\n";

}  // namespace

bool AnswerCommandLine(int argc, const char* const* argv, std::FILE* out) {
  // argc counts the program name too, so 2 means one argument: "--help x" gives 3 and is left
  // unanswered.
  if (argc != 2) return false;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    std::fputs(Usage, out);
  } else if (arg == "--version") {
    std::fputs("rv52 ", out);
    std::fputs(Rv52Version, out);
    std::fputs("\n", out);
  } else {
    return false;
  }
  // Empties the stream's buffer before the caller is told to end.
  std::fflush(out);
  return true;
}
