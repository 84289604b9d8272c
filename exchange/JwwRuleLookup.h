// Finding a line's rule fast. The rule that fits follows from the first word
// and the word count alone, so each way here gives what a scan of the rule
// table in its order (JwwRecordRules, JwwFits) would give, sooner:
// - an index by the first word's first two bytes, so that a line looks only
//   at the rules that can fit it;
// - a memo of the rules found for the last short first words;
// - for a one-word attribute line ("lc5", "lg3"), its rule at once.
#pragma once

#include <string_view>

#include "JwwRules.h"
#include "JwwWords.h"

// The first rule the words fit, through the index; null when none does (an
// empty line fits none).
const TJwwRecordRule* JwwFirstRuleFor(const TJwwWords& words);

// The same through the memo, which asks JwwFirstRuleFor on a miss.
const TJwwRecordRule* JwwRuleFor(const TJwwWords& words);

// The rule of a line of the one plain word (no blank, no byte from 0x80 up,
// no double quote or equals sign) when it is a layer or line attribute; null
// for any other word, which takes JwwRuleFor.
const TJwwRecordRule* JwwOneWordRule(std::string_view word);
