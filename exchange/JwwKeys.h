// The record keys of the exchange file, the one place they are spelt: the
// reader, the writer and the host stand-in take them from here.
#pragma once

#include <string_view>

namespace JwwRecordKey {

// The tool's answer: an element's records end with Hr; Hq alone is no
// element.
inline constexpr std::string_view Hr = "hr";
inline constexpr std::string_view Hq = "hq";

// The drawing's settings.
inline constexpr std::string_view FilePath = "file=";
inline constexpr std::string_view Hk = "hk";  // the axis angle
inline constexpr std::string_view Hs = "hs";  // the layer groups' scales
inline constexpr std::string_view Hzs = "hzs";
inline constexpr std::string_view Hcw = "hcw";
inline constexpr std::string_view Hch = "hch";
inline constexpr std::string_view Hcd = "hcd";
inline constexpr std::string_view Hcc = "hcc";
inline constexpr std::string_view Bz = "bz";
inline constexpr std::string_view Hn = "hn";
inline constexpr std::string_view Hp = "hp";    // a reference point
inline constexpr std::string_view Hhp = "hhp";  // the reference point's number

// Attributes: the key, then the value.
inline constexpr std::string_view Lgn = "lgn";
inline constexpr std::string_view Lyn = "lyn";
inline constexpr std::string_view Lg = "lg";
inline constexpr std::string_view Ly = "ly";
inline constexpr std::string_view Lc = "lc";
inline constexpr std::string_view Lt = "lt";
inline constexpr std::string_view Lw = "lw";
inline constexpr std::string_view Pn = "pn";
inline constexpr std::string_view CnFont = "cn$";
inline constexpr std::string_view Cn = "cn";
inline constexpr std::string_view Cc = "cc";
inline constexpr std::string_view Z1 = "z1";
inline constexpr std::string_view Z2 = "z2";
inline constexpr std::string_view Z3 = "z3";
inline constexpr std::string_view Z4 = "z4";
inline constexpr std::string_view Z5 = "z5";

// Groups.
inline constexpr std::string_view Pl = "pl";
inline constexpr std::string_view Msg = "msg";
inline constexpr std::string_view GroupEnd = "#";

// Entities; a bare line has no key.
inline constexpr std::string_view Pt = "pt";  // a point, or a marker with more fields
inline constexpr std::string_view Ci = "ci";  // a circle, or an arc with more fields
inline constexpr std::string_view Ch = "ch";
inline constexpr std::string_view Cv = "cv";
inline constexpr std::string_view Cs = "cs";
inline constexpr std::string_view Cr = "cr";
inline constexpr std::string_view Co = "co";
inline constexpr std::string_view Cp = "cp";
inline constexpr std::string_view Ct = "ct";
inline constexpr std::string_view Ck = "ck";
inline constexpr std::string_view Cz = "cz";
inline constexpr std::string_view C2 = "c2";
inline constexpr std::string_view Block = "BL";
inline constexpr std::string_view Sl = "sl";
inline constexpr std::string_view Sc = "sc";
inline constexpr std::string_view Se = "se";
inline constexpr std::string_view So = "so";
inline constexpr std::string_view Sg = "sg";

// What a reference point's key ends with: the kind of point it is.
inline constexpr std::string_view Ln = "ln";
inline constexpr std::string_view Minus = "-";

}  // namespace JwwRecordKey
