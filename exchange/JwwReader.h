// The reader's door for the tests and the fuzzers: the plain way of reading
// one line, which the whole-file reader must match line for line.
#pragma once

#include <string_view>

// Splits one line (without its line end) into words, byte by byte, and
// applies the first record rule that fits.
void JwwParseLine(std::string_view line);
