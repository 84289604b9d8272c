#include "JwwWords.h"

#include "MyFunc.h"

namespace {

// Outside a double-byte character a word keeps the bytes up to 0xFD: 0xFE
// and 0xFF are no text in the host's files and are dropped.
constexpr unsigned char LastWordByte = 0xFD;

}  // namespace

void TJwwWords::Split(std::string_view line) {
  // Every word byte comes from the line, so the buffer never needs more room
  // than the line; reserving up front keeps the views valid.
  if (bytes_.size() < line.size()) bytes_.resize(line.size());
  padded_ = false;
  char* const base = bytes_.data();
  size_t length = 0;     // bytes stored so far
  size_t wordStart = 0;  // where the current word starts in bytes_
  int slot = 0;
  bool splitting = true;

  auto closeWord = [&] { words_[slot] = std::string_view(base + wordStart, length - wordStart); };

  const size_t size = line.size();
  for (size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(c)) {
      if (i + 1 == size) break;  // a lead byte without its second byte is dropped
      base[length++] = line[i];
      base[length++] = line[++i];
    } else if (splitting) {
      if (c == '"') {
        splitting = false;
      } else if (c == '=') {
        base[length++] = line[i];
        splitting = false;
      } else if (c == ' ' || c == '\t') {
        if (length > wordStart) {
          closeWord();
          if (slot + 1 == MaxWords) {  // the word list is full: drop the rest
            count_ = MaxWords;
            return;
          }
          ++slot;
          wordStart = length;
        }
      } else if (c >= 0x21 && c <= LastWordByte) {
        base[length++] = line[i];
      }
    } else if (c >= 0x20 && c <= LastWordByte) {
      base[length++] = line[i];
    }
  }
  closeWord();
  count_ = slot + 1;
}

double TJwwWords::Number(int k) const {
  double value = 0;
  if (padded_ && k < count_ && ParseShortDecimalInBuffer(words_[static_cast<size_t>(k)], value)) return value;
  return TextToFloat((*this)[k]);
}
