// The index is built from the rule table when the program starts. The
// index, the memo and the one-word rules are each held against a plain scan
// of the table by rules_test.cpp.
#include "JwwRuleLookup.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "JwwHashing.h"
#include "JwwKeys.h"

namespace {

using TWords = TJwwWords;
using TKeyTest = TJwwKeyTest;

// The rules that can fit a first word, by its first two bytes, each list in
// table order. A keyed rule fits only a word that starts with its key, so a
// line looks at the rules that share its first two bytes and at the rules
// without a key, and never at the others.
class TRuleIndex {
 public:
  using TList = std::vector<const TJwwRecordRule*>;

  TRuleIndex() {
    lists_.push_back(RulesFor(-1, -1));  // list 0: the rules without a key
    for (const TJwwRecordRule& rule : JwwRecordRules()) {
      if (!Keyed(rule)) continue;
      const auto first = static_cast<unsigned char>(rule.key[0]);
      if (slotOf_[first] == 0) {
        slotOf_[first] = static_cast<uint8_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().fill(Intern(RulesFor(first, -1)));
      }
      if (rule.key.size() >= 2) {
        const auto second = static_cast<unsigned char>(rule.key[1]);
        slots_[slotOf_[first]][second] = Intern(RulesFor(first, second));
      }
    }
  }

  const TList& For(std::string_view w0) const {
    if (w0.empty()) return lists_[0];
    const uint8_t slot = slotOf_[static_cast<unsigned char>(w0[0])];
    if (slot == 0) return lists_[0];
    return lists_[slots_[slot][w0.size() >= 2 ? static_cast<unsigned char>(w0[1]) : NoSecondByte]];
  }

 private:
  static constexpr int NoSecondByte = 256;

  static bool Keyed(const TJwwRecordRule& rule) {
    return rule.test == TKeyTest::Is || rule.test == TKeyTest::StartsWith;
  }

  // The rules a word can fit that starts with first and second (-1: a byte
  // that starts no key).
  static TList RulesFor(int first, int second) {
    TList list;
    for (const TJwwRecordRule& rule : JwwRecordRules()) {
      const bool fits = !Keyed(rule) || (static_cast<unsigned char>(rule.key[0]) == first &&
                                         (rule.key.size() < 2 || static_cast<unsigned char>(rule.key[1]) == second));
      if (fits) list.push_back(&rule);
    }
    return list;
  }

  uint16_t Intern(TList list) {
    for (size_t k = 0; k < lists_.size(); ++k)
      if (lists_[k] == list) return static_cast<uint16_t>(k);
    lists_.push_back(std::move(list));
    return static_cast<uint16_t>(lists_.size() - 1);
  }

  std::vector<TList> lists_;
  std::array<uint8_t, 256> slotOf_{};                    // 0: no key starts with the byte
  std::vector<std::array<uint16_t, 257>> slots_ = {{}};  // slot 0 unused
};

// Built before the program runs: its lists come from the constant table.
const TRuleIndex ruleIndex;

// The rule that fits follows from the first word and the word count alone,
// and a drawing's lines start with a handful of words: the rules found for
// the last short first words are kept, by the word's bytes and the count.
class TRuleMemo {
 public:
  const TJwwRecordRule* For(const TWords& words) {
    const uint64_t key = KeyOf(words);
    if (key == 0) return JwwFirstRuleFor(words);
    TEntry& entry = entries_[JwwFibonacciHash(key, EntryBits)];
    if (entry.key != key) entry = TEntry{key, JwwFirstRuleFor(words)};
    return entry.rule;
  }

 private:
  static constexpr int EntryBits = 6;
  struct TEntry {
    uint64_t key = 0;
    const TJwwRecordRule* rule = nullptr;
  };

  // The first word's bytes (one to seven), its length and the word count
  // below 32 side by side; 0, kept by no entry, for any other line. The
  // eight bytes up to the word's end are readable in a padded list.
  static uint64_t KeyOf(const TWords& words) {
    const std::string_view w0 = words[0];
    const auto n = static_cast<uint64_t>(words.Count());
    if (!words.IsPadded() || w0.empty() || w0.size() > 7 || n >= 32) return 0;
    uint64_t bytes = 0;
    std::memcpy(&bytes, w0.data() + w0.size() - 8, sizeof bytes);
    if constexpr (std::endian::native != std::endian::little) return 0;
    return bytes >> (8 * (8 - w0.size())) | uint64_t{w0.size()} << 56 | n << 59;
  }

  std::array<TEntry, size_t{1} << EntryBits> entries_{};
};

TRuleMemo ruleMemo;

// The rule the table gives a first word that starts with key and holds no
// equals sign, found once.
const TJwwRecordRule* StartsWithRule(std::string_view key) {
  for (const TJwwRecordRule& rule : JwwRecordRules())
    if (rule.test == TKeyTest::StartsWith && rule.key == key) return &rule;
  return nullptr;
}

struct TAttributeRules {
  const TJwwRecordRule* layerGroup = StartsWithRule(JwwRecordKey::Lg);
  const TJwwRecordRule* layer = StartsWithRule(JwwRecordKey::Ly);
  const TJwwRecordRule* lineColor = StartsWithRule(JwwRecordKey::Lc);
  const TJwwRecordRule* lineType = StartsWithRule(JwwRecordKey::Lt);
  const TJwwRecordRule* lineWidth = StartsWithRule(JwwRecordKey::Lw);
};

const TAttributeRules attributeRules;

}  // namespace

const TJwwRecordRule* JwwFirstRuleFor(const TWords& words) {
  if (words.Count() == 1 && words[0].empty()) return nullptr;
  for (const TJwwRecordRule* rule : ruleIndex.For(words[0]))
    if (JwwFits(*rule, words)) return rule;
  return nullptr;
}

const TJwwRecordRule* JwwRuleFor(const TWords& words) { return ruleMemo.For(words); }

// The attribute changes that fill drawings: no rule before theirs in the
// table fits a plain word of their first two bytes ("lgn" and "lyn" start
// names instead). The tests hold this against a scan of the table.
const TJwwRecordRule* JwwOneWordRule(std::string_view word) {
  if (word.size() < 3 || word[0] != 'l') return nullptr;
  switch (word[1]) {
    case 'c': return attributeRules.lineColor;
    case 't': return attributeRules.lineType;
    case 'w': return attributeRules.lineWidth;
    case 'g': return word[2] != 'n' ? attributeRules.layerGroup : nullptr;
    case 'y': return word[2] != 'n' ? attributeRules.layer : nullptr;
    default: return nullptr;
  }
}
