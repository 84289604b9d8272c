#include "NumText.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#include <tmmintrin.h>
#define RV52_SSSE3_NUMBERS 1
#else
#define RV52_SSSE3_NUMBERS 0
#endif

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// Up to eight significant hex digits form a 32-bit pattern; leading zeros
// do not count. Returns false for no digit, a stray byte or too many digits.
bool ParseHexPattern(std::string_view digits, uint32_t& pattern) {
  if (digits.empty()) return false;
  pattern = 0;
  int significant = 0;
  for (char c : digits) {
    const int v = HexDigitValue(c);
    if (v < 0) return false;
    if (significant > 0 || v != 0) ++significant;
    if (significant > 8) return false;
    pattern = (pattern << 4) | static_cast<uint32_t>(v);
  }
  return true;
}

bool ParseDecimal(std::string_view digits, bool negative, int32_t& value) {
  if (digits.empty()) return false;
  for (char c : digits)
    if (!IsDigit(c)) return false;
  // Accumulate the magnitude in 64 bits, stopping once it cannot fit.
  uint64_t magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    if (magnitude > 2147483648ull) return false;
  }
  if (!negative && magnitude > 2147483647ull) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

// 10^0 to 10^22: every one of them is exactly a double.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr uint64_t IntPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// digits / 10^fraction when the digits fit in 53 bits: both are then exact
// doubles, so the one division gives the nearest double to the decimal.
bool ExactDecimal(uint64_t digits, size_t fraction, bool negative, double& value) {
  if (FLT_EVAL_METHOD != 0 || digits > (uint64_t{1} << 53)) return false;  // the division must round once
  const double magnitude = static_cast<double>(digits) / ExactPowersOfTen[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

// Eight bytes at p, the first in the lowest byte.
uint64_t LoadEight(const char* p) {
  uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A nonzero byte for each byte of v that is no ASCII digit, and zero for each
// digit: every byte on its own, nothing carries from one to the next.
uint64_t NonDigitBytes(uint64_t v) {
  const uint64_t t = v ^ 0x3030303030303030u;  // digits become 0 to 9
  const uint64_t low = t & 0x0F0F0F0F0F0F0F0Fu;
  return (t & 0xF0F0F0F0F0F0F0F0u) | ((low + 0x0606060606060606u) & 0x1010101010101010u);
}

// The value of eight digit values (0 to 9, one per byte), the first byte
// being the most significant digit, in three multiplications: the SWAR
// ("SIMD within a register") digit parse of the fast number-parsing work of
// Daniel Lemire and Wojciech Mula, as used in simdjson.
// - v * 10 + (v >> 8) gives each byte 10 times its digit plus the next one,
//   so bytes 0, 2, 4 and 6 hold the two-digit pairs p0 to p3 (at most 99:
//   nothing carries into the next byte).
// - Masking with 0x000000FF000000FF keeps p0 (byte 0) and p2 (byte 4); the
//   factor 100 + 10^6 * 2^32 puts p0 * 10^6 + p2 * 100 in the high half
//   (p2 * 100 moves up from byte 4, p0 * 10^6 is shifted there directly;
//   the rest falls in the low half or beyond 64 bits).
// - After >> 16 the same mask keeps p1 and p3, and 1 + 10^4 * 2^32 puts
//   p1 * 10^4 + p3 in the high half.
// The high half of the sum is p0 p1 p2 p3 as one number below 10^8.
uint64_t EightDigitsValue(uint64_t v) {
  v = v * 10 + (v >> 8);
  const uint64_t pairs = 0x000000FF000000FFu;
  return ((v & pairs) * (100 + (uint64_t{1000000} << 32)) + ((v >> 16) & pairs) * (1 + (uint64_t{10000} << 32))) >> 32;
}

// Digits, point, digits: up to seven whole digits at the front and up to
// eight after the point, read eight bytes at a time. False when the text
// has another shape; digits and fraction are then left alone.
bool ReadPointedEight(const char* p, const char* end, uint64_t& digits, int& fraction) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const auto size = end - p;
  if (size < 8) return false;
  const uint64_t head = LoadEight(p);
  const uint64_t headNonDigits = NonDigitBytes(head);
  if (headNonDigits == 0) return false;
  const int whole = std::countr_zero(headNonDigits) / 8;
  const int after = static_cast<int>(size) - whole - 1;
  if (whole == 0 || p[whole] != '.' || after > 8) return false;
  const uint64_t tail = LoadEight(end - 8);
  const uint64_t tailNonDigits = NonDigitBytes(tail);
  if (after > 0 && tailNonDigits != 0 && std::countl_zero(tailNonDigits) / 8 < after) return false;
  // The whole digits moved up to the end of eight, the fraction's first
  // bytes cleared: leading zero digits either way.
  // (A borrow only runs upwards, from the point into bytes shifted out.)
  digits = EightDigitsValue((head - 0x3030303030303030u) << (8 * (8 - whole)));
  if (after > 0) {
    const uint64_t keep = after == 8 ? ~uint64_t{0} : ~((uint64_t{1} << (8 * (8 - after))) - 1);
    digits = digits * IntPowersOfTen[after] + EightDigitsValue((tail & keep) - (0x3030303030303030u & keep));
  }
  fraction = after;
  return true;
}

// The host writes numbers such as -1234.5678: a sign, a few digits and a
// point. When all the digits together fit in 53 bits, they and the power of
// ten of the fraction are exact doubles, so a single division gives the
// nearest double (Clinger's fast path), the same one from_chars gives.
// Returns false for any other text, which then takes the general way.
bool ReadShortDecimal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  if (p == end || !IsDigit(*p)) return false;
  uint64_t digits = 0;  // wraps past 19 digits, which are then refused
  int fraction = 0;
  if (!ReadPointedEight(p, end, digits, fraction)) {
    if (end - p > 20) return false;  // more than 19 digits and a point
    const char* const first = p;
    const char* point = end;
    for (; p != end; ++p) {
      const auto digit = static_cast<unsigned char>(*p - '0');
      if (digit < 10)
        digits = digits * 10 + digit;
      else if (*p == '.' && point == end)
        point = p;
      else
        return false;
    }
    fraction = point == end ? 0 : static_cast<int>(end - point - 1);
    if (end - first - (point == end ? 0 : 1) > 19) return false;
  }
  return ExactDecimal(digits, static_cast<size_t>(fraction), negative, value);
}

// Bytes n and up of a word of eight, as ones: the bytes past a text's end.
uint64_t BytesFrom(size_t n) { return n >= 8 ? 0 : ~uint64_t{0} << (8 * n); }

// The digits of the first `count` bytes of eight (1 to 8, all digits): bytes
// above them are shifted out, with any borrow their subtraction caused.
uint64_t LeadingDigitsValue(uint64_t eight, size_t count) {
  return EightDigitsValue((eight - 0x3030303030303030u) << (8 * (8 - count)));
}

// Up to eight digits, optionally a point and up to eight more, read as two
// words whatever the bytes after the text. False for any other shape.
bool ReadPaddedShortDecimal(std::string_view text, double& value) {
  if constexpr (std::endian::native != std::endian::little) return false;
  const bool negative = !text.empty() && text[0] == '-';
  const char* const p = text.data() + (negative ? 1 : 0);
  const size_t size = text.size() - (negative ? 1 : 0);
  if (size == 0 || size > 17) return false;
  const uint64_t head = LoadEight(p);
  const size_t whole = static_cast<size_t>(std::countr_zero(NonDigitBytes(head) | BytesFrom(size))) / 8;
  if (whole == 0 || (whole == 8 && size > 8 && p[8] != '.')) return false;
  uint64_t digits = LeadingDigitsValue(head, whole);
  size_t after = 0;
  if (whole < size) {
    if (p[whole] != '.') return false;
    after = size - whole - 1;
    if (after > 0) {
      const uint64_t tail = LoadEight(p + whole + 1);
      const size_t fractionDigits = static_cast<size_t>(std::countr_zero(NonDigitBytes(tail) | BytesFrom(after))) / 8;
      if (fractionDigits != after) return false;
      digits = digits * IntPowersOfTen[after] + LeadingDigitsValue(tail, after);
    }
  }
  return ExactDecimal(digits, after, negative, value);
}

#if RV52_SSSE3_NUMBERS
// Sixteen bytes in one register: up to sixteen bytes of digits with at most
// one point, without a branch on where the point is or how many digits there
// are (the random lengths of a drawing's numbers defeat branch prediction).
// The point is squeezed out and the digits moved up against the last lane,
// so that lane 15 is always the units digit; three multiply-adds then sum the
// lanes as two numbers of eight digits.
struct alignas(16) TLanes {
  uint8_t lane[16];
};

// CloseUp[k]: lanes from k on take the lane after them, so a point at k goes
// (k = 16: no point, every lane stays).
constexpr std::array<TLanes, 17> CloseUpTable() {
  std::array<TLanes, 17> table{};
  for (int k = 0; k <= 16; ++k)
    for (int i = 0; i < 16; ++i) table[k].lane[i] = static_cast<uint8_t>(i < k ? i : i + 1 < 16 ? i + 1 : 0x80);
  return table;
}
constexpr std::array<TLanes, 17> CloseUp = CloseUpTable();

// Sixteen lanes read from byte n on: lane i takes lane i + n - 16 of the
// digits, or 0 where that is before the first, so n digits end at lane 15.
constexpr std::array<uint8_t, 32> AlignRightTable() {
  std::array<uint8_t, 32> table{};
  for (int j = 0; j < 32; ++j) table[j] = static_cast<uint8_t>(j < 16 ? 0x80 : j - 16);
  return table;
}
alignas(32) constexpr std::array<uint8_t, 32> AlignRight = AlignRightTable();

[[gnu::target("ssse3")]] bool ReadSsse3ShortDecimal(std::string_view text, double& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const char* const p = text.data() + (negative ? 1 : 0);
  const size_t size = text.size() - (negative ? 1 : 0);
  if (size - 1 >= 16) return false;  // empty, or longer than a register
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  const uint32_t inText = (uint32_t{1} << size) - 1;
  const uint32_t digitBits = static_cast<uint32_t>(_mm_movemask_epi8(isDigit)) & inText;
  const uint32_t pointBits =
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) & inText;
  if ((digitBits | pointBits) != inText || (pointBits & (pointBits - 1)) != 0 || (digitBits & 1) == 0) return false;
  const int point = std::countr_zero(pointBits | (uint32_t{1} << 16));
  const size_t count = size - (pointBits != 0 ? 1 : 0);
  const size_t after = pointBits != 0 ? size - 1 - static_cast<size_t>(point) : 0;
  __m128i digits = _mm_shuffle_epi8(values, _mm_load_si128(reinterpret_cast<const __m128i*>(CloseUp[point].lane)));
  digits = _mm_shuffle_epi8(digits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(AlignRight.data() + count)));
  const __m128i pairs =
      _mm_maddubs_epi16(digits, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i fours16 = _mm_packs_epi32(fours, fours);  // each below 10^4
  const __m128i eights = _mm_madd_epi16(fours16, _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  return ExactDecimal(uint64_t{high} * 100000000 + low, after, negative, value);
}
#endif

double ReadPaddedByWords(std::string_view text) {
  if (double value = 0; ReadPaddedShortDecimal(text, value)) return value;
  return TextToFloat(text);
}

#if RV52_SSSE3_NUMBERS
[[gnu::target("ssse3")]] double ReadPaddedBySsse3(std::string_view text) {
  if (double value = 0; ReadSsse3ShortDecimal(text, value)) return value;
  return ReadPaddedByWords(text);  // seventeen bytes and more, or another shape
}

// One look at the processor's feature bits: the compiler's full feature
// survey asks the processor a dozen times, and in a virtual machine every
// question is a trip to the hypervisor, at every start.
bool HasSsse3() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
}
#else
double ReadPaddedBySsse3(std::string_view text) { return ReadPaddedByWords(text); }
bool HasSsse3() { return false; }
#endif

// One call through a pointer set once at start: cheaper per number than
// testing for the processor on every call. Until the pointer is set (calls
// from other static initialisers) the words read, which gives the same bits.
double (*PaddedRead)(std::string_view) = ReadPaddedByWords;
const bool PaddedReadChosen = [] {
  if (HasSsse3()) PaddedRead = ReadPaddedBySsse3;
  return true;
}();

}  // namespace

bool NumberPathAvailable(TNumberPath path) { return path == TNumberPath::Words || HasSsse3(); }

double TextToFloatPaddedBy(TNumberPath path, std::string_view text) {
  return path == TNumberPath::Ssse3 ? ReadPaddedBySsse3(text) : ReadPaddedByWords(text);
}

double TextToFloatPadded(std::string_view text) { return PaddedRead(text); }

int32_t TextToInt(std::string_view text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::string_view rest = text.substr(i);
  size_t prefix = 0;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
    prefix = 1;
  else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    prefix = 2;
  if (prefix > 0) {
    uint32_t pattern = 0;
    if (!ParseHexPattern(rest.substr(prefix), pattern)) return 0;
    // A minus in front negates the pattern, wrapping like two's complement.
    if (negative) pattern = 0u - pattern;
    return static_cast<int32_t>(pattern);
  }
  int32_t value = 0;
  return ParseDecimal(rest, negative, value) ? value : 0;
}

double TextToFloat(std::string_view text) {
  if (double value = 0; ReadShortDecimal(text, value)) return value;
  // The next most common case: a number that starts with a digit (or a minus and
  // a digit) and that from_chars takes whole follows the syntax below.
  const size_t digitAt = !text.empty() && text[0] == '-' ? 1 : 0;
  if (digitAt < text.size() && IsDigit(text[digitAt])) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, value, std::chars_format::general);
    if (ec == std::errc() && ptr == last) return value;
  }
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return 0;
  const size_t start = i;
  size_t mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++mantissaDigits;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return 0;
  }
  if (i != text.size()) return 0;
  if (mantissaDigits == 0) return 0;  // a lone point or a bare exponent

  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Out of range: overflow has no double, underflow rounds to zero.
  if (ec != std::errc() || ptr != last) return 0;
  return negative ? -value : value;
}

namespace {

// The decimal digits of |value| in the general format's two-step rounding:
// first to 18 significant digits (to nearest, ties to even, by to_chars),
// then to 15 with a half rounded away from zero. Returns the digit count
// (1..15, trailing zeros dropped) and sets exponent so that the magnitude is
// 0.d1...dn x 10^exponent.
int RoundedDigits(double magnitude, std::array<char, 20>& digits, int& exponent) {
  std::array<char, 40> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 17);
  // buffer holds d.ddddddddddddddddde[+-]xx
  std::array<char, 18> eighteen{};
  eighteen[0] = buffer[0];
  for (int k = 1; k < 18; ++k) eighteen[k] = buffer[k + 1];
  int exp10 = 0;
  const char* e = buffer.data() + 20;  // just after the 'e'
  std::from_chars(e + (*e == '+' ? 1 : 0), result.ptr, exp10);
  exponent = exp10 + 1;

  for (int k = 0; k < 15; ++k) digits[k] = eighteen[k];
  if (eighteen[15] >= '5') {
    int k = 14;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {  // carry into a new first digit: 999...9 became 1000...0
      digits[0] = '1';
      ++exponent;
    }
  }
  int n = 15;
  while (n > 1 && digits[n - 1] == '0') --n;
  return n;
}

}  // namespace

std::string FloatToText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";

  std::array<char, 20> digits{};
  int exponent = 0;
  const int n = RoundedDigits(std::fabs(value), digits, exponent);

  std::string text;
  if (value < 0) text += '-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent >= 1) {
      for (int k = 0; k < exponent; ++k) text += k < n ? digits[k] : '0';
      if (n > exponent) {
        text += '.';
        text.append(digits.data() + exponent, static_cast<size_t>(n - exponent));
      }
    } else {
      text += "0.";
      text.append(static_cast<size_t>(-exponent), '0');
      text.append(digits.data(), static_cast<size_t>(n));
    }
  } else {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text.append(digits.data() + 1, static_cast<size_t>(n - 1));
    }
    text += 'E';
    text += IntToText(exponent - 1);
  }
  return text;
}

std::string IntToText(int32_t value) {
  std::array<char, 12> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string IntToHex(int32_t value) {
  std::array<char, 9> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<uint32_t>(value), 16);
  std::string text(buffer.data(), result.ptr);
  for (char& c : text)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

size_t RealNumberLength(std::string_view text) {
  const auto digitsFrom = [text](size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
  };
  size_t end = digitsFrom(0);
  size_t digits = end;
  if (end < text.size() && text[end] == '.') {
    const size_t fractionEnd = digitsFrom(end + 1);
    digits += fractionEnd - end - 1;
    end = fractionEnd;
  }
  if (digits == 0) return 0;
  if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
    size_t first = end + 1;
    if (first < text.size() && (text[first] == '+' || text[first] == '-')) ++first;
    const size_t exponentEnd = digitsFrom(first);
    if (exponentEnd > first) end = exponentEnd;
  }
  return end;
}
