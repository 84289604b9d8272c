#!/usr/bin/env python3
"""Writes window/Texts.h, every text the window shows, and
exchange/JwwTexts.h, the texts of the host's files, as CP932 bytes.

The texts are kept here in UTF-8 so that they can be read; the headers hold
their CP932 bytes as escapes so that no compiler's source charset matters.
The exchange unit gets a header of its own so that it never depends on the
window's. Run it after changing a text: python3 tools/gen_texts.py
"""
import pathlib

from gen_cp932 import LEADS, TRAILS

# The host's default text font, until its file names another.
EXCHANGE_TEXTS = [
    ("DefaultFont", "<ＭＳ ゴシック>"),
]

TEXTS = [
    # window
    ("FormCaption", "コマンドライン"),
    ("AppTitle", "rv52－コマンドライン"),
    ("FontName", "ＭＳ ゴシック"),
    # interpreter frame
    ("PromptIdle", "＞"),
    ("LogCancel", "キャンセル"),
    ("EscEntry", "[ESC]"),
    # setting commands
    ("TitleLayerGroup", "レイヤグループ設定"),
    ("PromptLayerGroup", "ﾚｲﾔｸﾞﾙｰﾌﾟ≫"),
    ("EchoLayerGroup", "レイヤグループ："),
    ("TitleLayer", "レイヤ設定"),
    ("PromptLayer", "レイヤ≫"),
    ("EchoLayer", "レイヤ："),
    ("TitleColor", "線色設定(0:現 1-9, 101-356:SXF)"),
    ("PromptColor", "線色≫"),
    ("EchoColor", "線色："),
    ("TitleLineType", "線種設定(0:現 1-9,11-19, 31-62:SXF)"),
    ("PromptLineType", "線種≫"),
    ("EchoLineType", "線種："),
    ("TitleLineWidth", "線幅設定(-1:現 0:基本 1- [1/100mm単位])"),
    ("PromptLineWidth", "線幅≫"),
    ("EchoLineWidth", "線幅："),
    # help
    ("HelpSettings", "LAYERGROUP(LG), LAYER(LY), COLOR(LC), LTYPE(LT), LWIDTH(LW) [Enter]=同一機能"),
    ("HelpDrawing", "LINE(L), POINT(P), MARKER(M), CIRCLE(C), ELLIPSE(E), ARC(A) [ESC]=キャンセル"),
    # this round's commands and options, the circle's, the arc's and the line's
    ("HelpAdded", "TANGENT(TAN), RECTANGLE(REC), POLYGON(POL), OFFSET(OF) C:2P,3P,TTR A:3P L:CLOSE(C)"),
    ("StatusAxis", "軸角="),
    ("StatusLg", "° LG="),
    ("StatusLy", " LY="),
    ("StatusLc", " LC="),
    ("StatusLt", " LT="),
    ("StatusLw", " LW="),
    # drawing commands
    ("Degree", "°"),
    ("TitleLine", "線分(LINE)作図"),
    ("PromptStart", "始点≫"),
    ("EchoStart", "始点："),
    ("PromptEnd", "終点≫"),
    ("EchoEnd", "終点："),
    ("TitlePoint", "点(POINT)作図"),
    ("PromptPlace", "配置点≫"),
    ("EchoPlace", "配置点："),
    ("TitleMarker", "点マーカ(MARKER)作図"),
    ("PromptScale", "倍率≫"),
    ("EchoScale", "倍率："),
    ("PromptAngle", "角度[°]≫"),
    ("EchoAngle", "角度："),
    ("LegendPositive", "1:▽ 2:□ 3:○ 4:◎ 5:■ 6:▼ 7:● 8:～ 9:＜ 10:／ 11:▽"),
    ("LegendNegative", "-1:＊ -2:○ -3:・ -4:＋ -5:□ -6:△ -7:×"),
    ("PromptKind", "種類≫"),
    ("EchoKind", "種類："),
    ("TitleCircle", "円(CIRCLE)作図"),
    ("PromptRadius", "半径≫"),
    ("EchoRadius", "半径："),
    ("PromptCentre", "中心点≫"),
    ("EchoCentre", "中心点："),
    ("TitleEllipse", "楕円(ELLIPSE)作図"),
    ("PromptXRadius", "Ｘ軸半径≫"),
    ("EchoXRadius", "Ｘ軸半径："),
    ("PromptYRadius", "Ｙ軸半径≫"),
    ("EchoYRadius", "Ｙ軸半径："),
    ("TitleArc", "円弧(ARC)作図"),
    ("PromptFlatness", "偏平率≫"),
    ("EchoFlatness", "偏平率："),
    ("PromptStartAngle", "始角[°]≫"),
    ("EchoStartAngle", "始角："),
    ("PromptEndAngle", "終角[°]≫"),
    ("EchoEndAngle", "終角："),
    ("PromptTilt", "傾角[°]≫"),
    ("EchoTilt", "傾角："),
    # shapes in one run and copies at a distance
    ("TitleRectangle", "矩形(RECTANGLE)作図"),
    ("PromptCorner", "角点≫"),
    ("EchoCorner", "角点："),
    ("PromptOpposite", "対角点≫"),
    ("EchoOpposite", "対角点："),
    ("TitlePolygon", "正多角形(POLYGON)作図"),
    ("PromptSides", "辺数≫"),
    ("EchoSides", "辺数："),
    ("PromptVertex", "頂点≫"),
    ("EchoVertex", "頂点："),
    ("TitleOffset", "平行複写(OFFSET)作図(T:通過点)"),
    ("PromptDistance", "距離≫"),
    ("EchoDistance", "距離："),
    ("PromptEntity", "図形≫"),
    ("EchoEntity", "図形："),
    ("PromptSide", "側の点≫"),
    ("EchoSide", "側の点："),
    ("PromptThrough", "通過点≫"),
    ("EchoThrough", "通過点："),
    ("NoteClose", " (閉じる)"),
    # constructions: the circle's and the arc's options, the tangent line
    ("TitleCircle2P", "円(2P)：直径の両端"),
    ("TitleCircle3P", "円(3P)：通る3点"),
    ("TitleCircleTtr", "円(TTR)：2つの図形に接する半径の円"),
    ("TitleArc3P", "円弧(3P)：始点・通過点・終点"),
    ("TitleTangent", "接線(TANGENT)作図"),
    ("PromptFirstPoint", "1点目≫"),
    ("EchoFirstPoint", "1点目："),
    ("PromptSecondPoint", "2点目≫"),
    ("EchoSecondPoint", "2点目："),
    ("PromptThirdPoint", "3点目≫"),
    ("EchoThirdPoint", "3点目："),
    ("PromptFirstCurve", "接する図形1≫"),
    ("EchoFirstCurve", "図形1："),
    ("PromptSecondCurve", "接する図形2≫"),
    ("EchoSecondCurve", "図形2："),
    ("PromptNearCentre", "中心の近く≫"),
    ("EchoNearCentre", "中心の近く："),
    ("PromptTouched", "接する円≫"),
    ("EchoTouched", "接する円："),
    ("PromptNearTouch", "接点の近く≫"),
    ("EchoNearTouch", "接点の近く："),
    ("EchoDrawnRadius", " 半径："),
    ("EchoDrawnAngles", " 始角："),
    ("EchoDrawnEndAngle", "° 終角："),
    ("EchoDrawnTouch", "接点："),
    ("EchoDrawnTo", " → "),
    # the selection as "#" lists it
    ("ListNoSelection", "選択された図形はありません"),
    ("ListRestFrom", "ほか"),
    ("ListRestTo", "個"),
    ("KindLine", "線分"),
    ("KindCircle", "円"),
    ("KindArc", "円弧"),
    ("KindEllipticArc", "楕円弧"),
    ("KindText", "文字"),
    ("KindPoint", "点"),
    ("KindMarker", "点マーカ"),
    ("KindDim", "寸法"),
    ("KindBlock", "ブロック"),
    ("KindOther", "その他"),
    # what a prompt asks, as a reason names it: the prompt without these
    ("AskMark", "≫"),
    ("AskUnitDegree", "[°]"),
    # the integer ranges a reason states
    ("RangeLayer", "0～15"),
    ("RangeColor", "0～9, 101～356"),
    ("RangeLineType", "0～9, 11～19, 31～62"),
    ("RangeLineWidth", "-1～30000"),
    ("RangeKind", "-7～11"),
    ("RangeSides", "3～1024"),
    ("Ellipsis", "…"),
    # the terminal's hint line
    ("TerminalHint", "L P M C E A ?  Esc:取消 ↑↓:履歴 ^C:終了"),
]

# The feedback line's texts: why an entry was not taken (Refused*), or what
# went wrong with a file (Status*). Each {} is a mark that Reason() fills in
# turn: first the entry as typed (or the file's name), then what the prompt
# asks, then a range. In the header a mark is the byte 0x01, which no CP932
# character contains.
REASONS = [
    ("RefusedUnknownCommand", "「{}」はコマンドではありません ― ? で一覧"),
    ("RefusedNotANumber", "数値ではありません: {} ― {}を数値で"),
    ("RefusedNotAPoint", "数値ではありません: {} ― {}を x,y で"),
    ("RefusedNotAnInteger", "整数ではありません: {} ― {}を整数で"),
    ("RefusedOutOfRange", "範囲外です: {} ― {}は {}"),
    ("RefusedTooSmall", "小さすぎます: {} ― {}は 0.00000001 以上"),
    # the terminal's entries that cannot be handed over as typed
    ("RefusedUnreadable", "読めない文字があります"),
    ("RefusedNoCp932Code", "使えない文字があります"),
    ("RefusedTooLarge", "値が大きすぎます: {}"),
    # shapes and copies that cannot be made
    ("RefusedNotAbove", "小さすぎます: {} ― {}は 0.00000001 より大きく"),
    ("RefusedNarrow", "幅か高さがありません: {} ― 角点から離れた対角点を"),
    ("RefusedVertexAtCentre", "頂点が中心と重なります: {} ― 中心から離れた点を"),
    ("RefusedSidesCollapse", "辺が短すぎます: {} ― 頂点を中心からもっと離して"),
    ("RefusedOffsetKind", "平行複写できない図形です: {} ― 線・円・偏平率1の円弧を"),
    ("RefusedOnEntity", "点が図形の上にあります: {} ― 図形から離れた点を"),
    ("RefusedCopyVanishes", "複写の半径がなくなります: {} ― 円の外側の点を"),
    ("RefusedThroughCentre", "点が円の中心にあります: {} ― 中心以外の点を"),
    ("RefusedCloseFew", "閉じられません: {} ― 線分を2本以上引いてから"),
    ("RefusedCloseAtStart", "閉じられません: {} ― 最初の始点に戻っています"),
    # a reference to the host's selection refused: what is wrong with it,
    # after the reference as typed; some are pieced together where they
    # name a number, a kind or keys
    ("RefusedReference", "{}: {}"),
    ("RefusedRefForm", "参照の書き方が違います"),
    ("RefusedRefNoSelection", "選択された図形がありません"),
    ("RefusedRefRangeFrom", "番号は1から"),
    ("RefusedRefRangeTo", "までです"),
    ("RefusedRefHostRange", "基準点の番号は1から99までです"),
    ("RefusedRefHostUnset", "その基準点は設定されていません"),
    ("RefusedRefNeedKeyFrom", "には"),
    ("RefusedRefNeedKeyTo", "を付けてください"),
    ("RefusedRefNoKeyFrom", "に"),
    ("RefusedRefNoKeyTo", "はありません"),
    ("RefusedRefKeysOpen", "（使えるのは"),
    ("RefusedRefKeysClose", "）"),
    ("RefusedRefNoKeys", "この図形は参照できません"),
    ("RefusedRefElliptic", "偏平率が1でない円弧には使えません"),
    ("RefusedRefNoLength", "長さのない線です"),
    ("RefusedRefNoRadius", "半径のない円です"),
    ("RefusedRefAtCentre", "基点が円の中心にあります"),
    ("RefusedRefParallel", "2本の線が平行です"),
    ("RefusedRefNoCrossing", "交点がありません"),
    ("RefusedRefSame", "同じ図形どうしです"),
    ("RefusedRefCrossKinds", "この組み合わせの交点は求められません"),
    ("RefusedRefPointAsValue", "点の参照は値として使えません"),
    ("RefusedRefNoOffset", "@のあとにずれがありません"),
    ("RefusedRefNotHere", "ここでは参照を使えません"),
    ("RefusedRefAtIdle", "参照は点や値を尋ねられたときに使えます"),
    ("RefusedRefNotFinite", "参照の値を求められません"),
    # a construction refused, after the entry: what makes it impossible
    ("RefusedSamePlace", "前の点と同じ位置です"),
    ("RefusedCollinear", "3点が一直線上にあります"),
    ("RefusedTinyCircle", "円の半径が 0.00000001 未満になります"),
    ("RefusedNoTouching", "この半径で両方に接する円はありません"),
    ("RefusedPointInside", "始点が円の内側か円上にあります"),
    ("RefusedCircleInside", "一方の円が他方の内側にあり接線がありません"),
    ("RefusedOverlapping", "2つの図形が重なっています"),
    ("RefusedNoRadius", "半径のない円です"),
    ("RefusedNeedCurve", "線か円か円弧を #番号 で指定してください"),
    ("RefusedNeedCircle", "円か円弧を #番号 で指定してください"),
    ("StatusReadFailed", "{}を読めませんでした ― 既定の設定で続けます"),
    ("StatusWriteFailed", "{}に書けませんでした ― 空き容量と権限を確かめてください"),
    ("StatusOwnFileNotRead", "{}を読めませんでした ― そのまま残します"),
    ("StatusStateUnsaved", "前回の状態を{}に保存できなかったため、その前の状態から続けます"),
    ("StatusStateUnsavedFresh", "前回の状態を{}に保存できなかったため、初めから始めます"),
    ("StatusFileHeld", "{}を他のプログラムが使用中です ― 待っています…"),
    ("StatusLogNotKept", "ログは保存しません ― ログのファイル名が JWC_TEMP.TXT と重なります"),
    ("StatusWrittenInPlace", "フォルダに新しいファイルを作れないため、ファイルをその場で上書きしました"),
    ("StatusElementLost", "要素をJWC_TEMP.TXTに書き込めませんでした"),
    # a terminal run that ends before its window opens, on standard error
    ("StatusNoOwnPath", "実行ファイルの場所がわかりません ― どのファイルも読み書きせずに終わります"),
    ("StatusOtherInstance", "このフォルダでは別のrv52が動いています ― ファイルに触れずに終わります"),
    ("StatusOtherInstanceAnswered",
     "このフォルダでは別のrv52が動いています ― JWC_TEMP.TXTにhqと答え、ほかのファイルには触れずに終わります"),
]
REASON_MARK = "\x01"

# Characters an input method types for ASCII keys, folded before an entry is
# read: every full-width form U+FF01-U+FF5E (by each of its CP932 codes), and
# the punctuation and operator signs the input method offers for , . - * /.
EXTRA_FOLDS = [("、", ","), ("。", "."), ("ー", "-"), ("×", "*"), ("÷", "/")]


def fold_table():
    pairs = []
    for lead in LEADS:
        for trail in TRAILS:
            try:
                u = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if len(u) == 1 and 0xFF01 <= ord(u) <= 0xFF5E:
                pairs.append((lead, trail, ord(u) - 0xFEE0))
    for text, ascii_char in EXTRA_FOLDS:
        lead, trail = text.encode("cp932")
        pairs.append((lead, trail, ord(ascii_char)))
    return sorted(pairs)


def escape(text):
    out = []
    for b in text.replace("{}", REASON_MARK).encode("cp932"):
        out.append(chr(b) if 0x20 <= b < 0x7F and chr(b) not in '"\\' else "\\x%02X" % b)
    # A hex escape swallows the hex digits after it: split the literal there.
    s, prev_hex = "", False
    for piece in out:
        if prev_hex and len(piece) == 1 and piece in "0123456789abcdefABCDEF":
            s += '" "'
        s += piece
        prev_hex = piece.startswith("\\x")
    return s


def header(comment, namespace, texts, tail=()):
    lines = comment + [
        "#pragma once",
        "",
        "// clang-format off",
        "namespace %s {" % namespace,
        "",
    ]
    for name, text in texts:
        lines.append("// %s" % text)
        lines.append('inline constexpr const char* %s = "%s";' % (name, escape(text)))
    lines += list(tail)
    lines += ["", "}  // namespace %s" % namespace, "// clang-format on", ""]
    return "\n".join(lines)


def fold_lines():
    lines = [
        "",
        "// Double-byte characters read as one ASCII character: lead, trail, ASCII.",
        "struct TFold {",
        "  unsigned char lead, trail;",
        "  char ascii;",
        "};",
        "inline constexpr TFold Folds[] = {",
    ]
    for lead, trail, code in fold_table():
        lines.append("    {0x%02X, 0x%02X, %d}," % (lead, trail, code))
    lines.append("};")
    return lines


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    window = header(
        [
            "// Every text the window shows, in CP932. Generated by tools/gen_texts.py;",
            "// edit the texts there.",
        ],
        "Texts",
        TEXTS + REASONS,
        ["", "// Where Reason() puts its parts in a Refused* or Status* text.",
         "inline constexpr char ReasonMark = '\\x01';"] + fold_lines(),
    )
    exchange = header(
        [
            "// The texts of the host's files, in CP932. Generated by",
            "// tools/gen_texts.py; edit the texts there.",
        ],
        "JwwTexts",
        EXCHANGE_TEXTS,
    )
    (root / "window" / "Texts.h").write_text(window, encoding="utf-8")
    (root / "exchange" / "JwwTexts.h").write_text(exchange, encoding="utf-8")


if __name__ == "__main__":
    main()
