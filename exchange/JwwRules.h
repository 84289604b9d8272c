// The record rules of the exchange file, apart from reading lines: which
// rule a line's words fit, and the rule's effect on the exchange state.
#pragma once

#include "JwwWords.h"

// The first rule the words fit, in the table's order; -1 when none does
// (an empty line fits none). Looks at the words alone, never at the state.
int JwwRuleFor(const TJwwWords& words);

// Applies a rule JwwRuleFor gave to the exchange state.
void JwwApplyRule(int rule, const TJwwWords& words);
