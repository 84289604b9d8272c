// The terminal program's own options. A host starts the tool with arguments
// of its own, which the tool ignores; only a lone --help or --version is
// answered, before any file beside the tool is touched.
#pragma once

#include <cstdio>

// Prints the usage or the version to out when the only argument asks for
// it; true when the program should then end.
bool AnswerCommandLine(int argc, const char* const* argv, std::FILE* out);
