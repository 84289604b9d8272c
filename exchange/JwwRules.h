// The record rules of the exchange file: a line's first word and word count
// select the first rule that fits, in the order of the table, and the rule's
// effect reads the line into the exchange state. For the reader (the lookup
// in JwwRuleLookup.h, the file loop in JwwReader.cpp) and its tests.
#pragma once

#include <span>
#include <string_view>

#include "JwwWords.h"

enum class TJwwKeyTest {
  Contains,    // the first word holds the key, at a character's start
  Is,          // the first word is the key
  StartsWith,  // the first word starts with the key
  Any,         // any first word
};

struct TJwwRecordRule {
  TJwwKeyTest test;
  std::string_view key;
  int minWords;    // n >= minWords
  int exactWords;  // n == exactWords, when not 0
  void (*apply)(const TJwwWords&);
};

// Every rule, in the order in which they are tried.
std::span<const TJwwRecordRule> JwwRecordRules();

// Whether the words fit the rule: its word count and its key.
bool JwwFits(const TJwwRecordRule& rule, const TJwwWords& words);
