// Realistic exchange files for benchmarks and fuzz seeds, two mixes of
// different shape. Fixed seed, fixed output.
//
// GenerateExchange: the host's header, attribute changes every few entities,
// every entity kind with four-decimal numbers, Japanese texts, "pl" and
// "msg" groups.
//
// GenerateHostMix: drawings as hosts write them more often: integers and
// short decimals ("150", "-37.5"), quoted texts with blanks, many
// dimensions, so more entities on the same bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>

// The same seed and size repeat the same bytes within one build. Between standard libraries the
// bytes may differ: mt19937 is fixed by the C++ standard, but how uniform_int_distribution maps
// its values is not. Compare timings and seeds only on files from the same build.
inline std::string GenerateExchange(size_t targetBytes, uint32_t seed = 52) {
  std::mt19937 random(seed);
  // Draws both parts separately, so the sign comes from the whole part alone: a whole part of 0
  // never gives "-0.5".
  auto number = [&](int digits = 4) {
    std::uniform_int_distribution<int> whole(-9999, 9999), fraction(0, 9999);
    std::string text = std::to_string(whole(random));
    // digits is only a switch: 0 leaves an integer, anything above 0 gives four decimals.
    if (digits > 0) {
      std::string f = std::to_string(fraction(random));
      // The padding keeps the leading zeros of the fraction: -12 and 37 become "-12.0037", not
      // "-12.37".
      text += "." + std::string(4 - f.size(), '0') + f;
    }
    return text;
  };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Japanese in CP932: "平面図", "壁", "寸法"
  const std::string japanese[] = {"\x95\xBD\x96\xCA\x90\x7D", "\x95\xC7", "\x90\xA1\x96\x40"};
  // Some second bytes of these CP932 characters are ASCII codes too, such as 7D for "}" and 40 for
  // "@", so a reader that goes byte by byte meets them inside names.
  const std::string folder = "\x90\x7D\x96\xCA";  // "図面"

  std::string out;
  out.reserve(targetBytes + 256);
  out += "file=C:\\" + folder + "\\" + japanese[0] +
         ".cad\r\nhk 0\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhzs 420 297\r\n";
  out += "hcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\nhcd 0 0 0 0 0 0 0 0 0 0\r\n";
  out += "hcc 1 1 2 2 3 3 4 4 5 5\r\nhn 0 0 0 0\r\nlgn" + japanese[0] + "\r\nlyn" + japanese[1] + "\r\n";
  // The size is tested only between passes, so the text ends with a whole record and usually runs
  // a little past targetBytes. A target of 0 gives the header alone.
  while (out.size() < targetBytes) {
    if (pick(5) == 0) {
      const char hex[] = "0123456789ABCDEF";
      // The std::string at the front makes + append the character; on a bare literal it would move
      // the pointer.
      out += std::string("lg") + hex[pick(16)] + "\r\nly" + hex[pick(16)] + "\r\nlc" + std::to_string(1 + pick(9)) +
             "\r\nlt" + std::to_string(1 + pick(9)) + "\r\nlw" + std::to_string(pick(4) * 25) + "\r\n";
    }
    // Values 10 to 19 fall to the default, so half of the passes write a plain line of four
    // numbers and each numbered case gets one in twenty.
    switch (pick(20)) {
      case 0: out += "ci " + number() + " " + number() + " " + number() + "\r\n"; break;
      case 1:
        out += "ci " + number() + " " + number() + " " + number() + " " + number() + " " + number() + " 0.5 " +
               number() + "\r\n";
        break;
      case 2:
        // The text stands without a quote here, unlike the "ch" records of GenerateHostMix.
        out += "cn" + std::to_string(1 + pick(10)) + "\r\nch " + number() + " " + number() + " 1 0 " +
               japanese[pick(3)] + "\r\n";
        break;
      case 3: out += "pn" + std::to_string(1 + pick(9)) + "\r\npt " + number() + " " + number() + "\r\n"; break;
      case 4:
        out += "pt " + number() + " " + number() + " 1 " + number(0) + " " + std::to_string(pick(11)) + "\r\n";
        break;
      case 5:
        out += "msg\r\n" + number() + " " + number() + " " + number() + " " + number() + "\r\ncs " + number() + " " +
               number() + " 1 0 " + number() + "\r\n";
        break;
      case 6: {
        out += "pl\r\n";
        // Two to seven lines; the group must be ended by the "#" after the loop.
        for (int k = pick(6) + 2; k > 0; --k)
          out += number() + " " + number() + " " + number() + " " + number() + "\r\n";
        out += "#\r\n";
        break;
      }
      // The quote is opened and not closed: the text, with its blank and the 1, runs to the line
      // end.
      case 7: out += "BL " + number() + " " + number() + " \"" + japanese[pick(3)] + " 1\r\n"; break;
      case 8: out += "lc10 3\r\nsl " + number() + " " + number() + " " + number() + " " + number() + "\r\n"; break;
      case 9: out += "z1\r\nhhp" + std::to_string(pick(99)) + "\r\n"; break;
      default: out += number() + " " + number() + " " + number() + " " + number() + "\r\n"; break;
    }
  }
  return out;
}

inline std::string GenerateHostMix(size_t targetBytes, uint32_t seed = 14) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Four shapes with equal chance, from -10000 to 10000 before the decimals.
  auto number = [&] {
    const int whole = pick(20001) - 10000;
    switch (pick(4)) {
      case 0: return std::to_string(whole);
      case 1: return std::to_string(whole) + "." + std::to_string(pick(10));
      case 2: return std::to_string(whole) + "." + std::to_string(10 + pick(90));
      // Three decimals need padding as well: 7 becomes "007".
      default: {
        std::string f = std::to_string(pick(1000));
        return std::to_string(whole) + "." + std::string(3 - f.size(), '0') + f;
      }
    }
  };
  auto numbers = [&](int n) {
    // The first number is written before the loop, so n = 3 adds two more, and n = 0 would still
    // give one.
    std::string text = number();
    while (--n > 0) text += " " + number();
    return text;
  };
  // CP932: "壁", "通り芯", "寸法", "開口 900"
  const std::string texts[] = {"\x95\xC7", "\x92\xCA\x82\xE8\x90\x53", "\x90\xA1\x96\x40", "\x8A\x4A\x8C\xFB 900"};

  std::string out;
  out.reserve(targetBytes + 256);
  // A hex escape takes every hex digit that follows, so the "." after \x7D also keeps the "c" of
  // "cad" out of it.
  out += "file=C:\\\x90\x7D\x96\xCA\\\x95\xBD\x96\xCA\x90\x7D.cad\r\nhk 0\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n";
  out += "hzs 420 297\r\nhcw 2 2.5 3 3.5 4 5 6 7 8 10\r\nhch 2 2.5 3 3.5 4 5 6 7 8 10\r\n";
  out += "hcd 0 0 0 0 0 0 0 0 0 0\r\nhcc 1 1 2 2 3 3 4 4 5 5\r\nhn 0 0 0 0\r\n";
  while (out.size() < targetBytes) {
    if (pick(12) == 0) out += "lg" + std::to_string(pick(10)) + "\r\nly" + std::to_string(pick(10)) + "\r\n";
    // Drawn independently of the layer change above: one pass can write both, one or neither
    // before its entity.
    if (pick(8) == 0) out += "lc" + std::to_string(1 + pick(9)) + "\r\nlt" + std::to_string(1 + pick(5)) + "\r\n";
    // Seven of the sixteen values have a case; the other nine give plain lines.
    switch (pick(16)) {
      case 0: out += "ci " + numbers(3) + "\r\n"; break;
      case 1: out += "ci " + numbers(5) + " 1 0\r\n"; break;
      case 2: out += "ch " + numbers(2) + " 1 0 \"" + texts[pick(4)] + "\r\n"; break;
      case 3:
        out += "msg\r\n" + numbers(4) + "\r\ncs " + numbers(2) + " 1 0 \"" + std::to_string(100 + pick(9000)) + "\r\n";
        break;
      case 4: out += "msg\r\n" + numbers(4) + "\r\ncs " + numbers(2) + " 0 1 " + number() + "\r\n"; break;
      case 5: out += "pt " + numbers(2) + "\r\n"; break;
      case 6: {
        out += "pl\r\n";
        for (int k = pick(4) + 2; k > 0; --k) out += numbers(4) + "\r\n";
        out += "#\r\n";
        break;
      }
      default: out += numbers(4) + "\r\n"; break;
    }
  }
  return out;
}

// GenerateLongTexts: a drawing of notes and names: long quoted texts of
// Japanese and ASCII (tens to thousands of bytes), Japanese layer, block
// and font names, among ordinary lines and circles.
inline std::string GenerateLongTexts(size_t targetBytes, uint32_t seed = 7) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // CP932: "平面図", "壁", "通り芯", "寸法", "開口", "仕上げ", "ＭＳ 明朝", "注記："
  const std::string words[] = {"\x95\xBD\x96\xCA\x90\x7D",
                               "\x95\xC7",
                               "\x92\xCA\x82\xE8\x90\x53",
                               "\x90\xA1\x96\x40",
                               "\x8A\x4A\x8C\xFB",
                               "\x8E\x64\x8F\xE3\x82\xB0",
                               "\x82\x6C\x82\x72 \x96\xBE\x92\xA9",
                               "\x92\x8D\x8B\x4C\x81\x46"};
  auto text = [&](int pieces) {
    std::string t;
    // Each piece is one word, in one of three cases followed by a number such as " 1200mm ", so
    // even a name can hold blanks or end in one.
    while (pieces-- > 0) {
      t += words[pick(8)];
      if (pick(3) == 0) t += " " + std::to_string(pick(10000)) + "mm ";
    }
    return t;
  };
  // The fraction is not padded: 5 gives "12.5" and 50 gives "12.50".
  auto number = [&] { return std::to_string(pick(20001) - 10000) + "." + std::to_string(pick(100)); };
  std::string out;
  // The larger margin suits the long texts below; a text that outgrows it only makes the string
  // reallocate.
  out.reserve(targetBytes + 4096);
  out += "file=C:\\\x90\x7D\x96\xCA\\" + words[0] + ".cad\r\nhk 0\r\n";
  while (out.size() < targetBytes) {
    switch (pick(10)) {
      case 0:
        out += "lg" + std::to_string(pick(10)) + "\r\nlgn" + text(1) + "\r\nly" + std::to_string(pick(10)) + "\r\nlyn" +
               text(2) + "\r\n";
        break;
      // words[6] is the font name and has a blank inside; keep its index when changing the list.
      case 1: out += "cn$" + words[6] + "\r\ncn" + std::to_string(1 + pick(10)) + "\r\n"; break;
      case 2: out += "BL " + number() + " " + number() + " \"" + text(1 + pick(3)) + "\r\n"; break;
      case 3: out += "ci " + number() + " " + number() + " " + number() + "\r\n"; break;
      case 4: out += number() + " " + number() + " " + number() + " " + number() + "\r\n"; break;
      default:
        // One text in four has 50 to 449 pieces, the others 2 to 21, which gives the spread from a
        // few bytes to thousands.
        out +=
            "ch " + number() + " " + number() + " 1 0 \"" + text(pick(4) == 0 ? 50 + pick(400) : 2 + pick(20)) + "\r\n";
        break;
    }
  }
  return out;
}
