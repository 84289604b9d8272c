#include "JwwEntities.h"

#include "MyFunc.h"

namespace {

double F(const TJwwWords& w, int k) { return TextToFloat(w[k]); }
int32_t I(const TJwwWords& w, int k) { return TextToInt(w[k]); }

template <typename T>
T& AppendTo(TJwwTable<T>& table, TJwwEntityKind kind) {
  JwwAddOrder(kind, static_cast<int32_t>(table.size()));
  T& element = table.emplace_back();
  JwwSetAttr(element.Attr);
  return element;
}

// Text keys in the order of their kind numbers 0-9.
int32_t TextKind(std::string_view key) {
  static constexpr std::string_view keys[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  for (int32_t k = 0; k < 10; ++k)
    if (keys[k] == key) return k;
  return 0;
}

void FillText(TJwwEntText& text, int32_t kind, const TJwwWords& w) {
  text.Kind = kind;
  text.Cc = Jww.CurCc;
  text.Cn = Jww.CurCn;
  const TJwwTextSize& size = Jww.CurCn >= 1 && Jww.CurCn <= 10 ? Jww.TextSizes[Jww.CurCn] : Jww.CurCnSize;
  text.Width = size.Width;
  text.Height = size.Height;
  text.Spacing = size.Spacing;
  text.Attr.Lc = size.Color;
  for (int k = 0; k < 4; ++k) text.Values[k] = F(w, k + 1);
  text.FontName = Jww.CurFont;
  text.Text = std::string(w[5]);
}

template <size_t N>
void FillValues(std::array<double, N>& values, const TJwwWords& w) {
  for (size_t k = 0; k < N; ++k) values[k] = F(w, static_cast<int>(k) + 1);
}

template <typename T>
void StoreSl(TJwwTable<T>& table, TJwwEntityKind kind, const TJwwWords& w) {
  T& e = AppendTo(table, kind);
  e.Lc10 = Jww.Lc10Value;
  FillValues(e.Values, w);
}

void StoreSc(TJwwTable<TJwwEntSc>& table, TJwwEntityKind kind, const TJwwWords& w) {
  TJwwEntSc& e = AppendTo(table, kind);
  e.Lc10 = Jww.Lc10Value;
  FillValues(e.Values, w);
  e.IntValue = I(w, 8);
}

}  // namespace

void JwwAddOrder(int32_t kind, int32_t index) { Jww.EntOrder.push_back(TJwwOrder{kind, index}); }

void JwwSetAttr(TJwwAttr& attr) {
  attr = TJwwAttr{Jww.HpNo, Jww.CurLg, Jww.CurLy, Jww.CurLc, Jww.CurLt, Jww.CurLw, Jww.ZFlags};
}

void JwwStoreEntity(TJwwEntityKind kind, const TJwwWords& w) {
  switch (kind) {
    case EntKindCircle: {
      auto& e = AppendTo(Jww.EntCircles, kind);
      e.X = F(w, 1), e.Y = F(w, 2), e.Radius = F(w, 3);
      break;
    }
    case EntKindArc: {
      auto& e = AppendTo(Jww.EntArcs, kind);
      e.X = F(w, 1), e.Y = F(w, 2), e.Radius = F(w, 3);
      e.StartAngle = F(w, 4), e.EndAngle = F(w, 5), e.Flatness = F(w, 6), e.Tilt = F(w, 7);
      break;
    }
    case EntKindText: FillText(AppendTo(Jww.EntTexts, kind), TextKind(w[0]), w); break;
    case EntKindPoint: {
      auto& e = AppendTo(Jww.EntPoints, kind);
      e.Attr.Lc = Jww.CurPn;
      e.X = F(w, 1), e.Y = F(w, 2);
      break;
    }
    case EntKindMarker: {
      auto& e = AppendTo(Jww.EntMarkers, kind);
      e.Attr.Lc = Jww.CurPn;
      e.X = F(w, 1), e.Y = F(w, 2), e.Scale = F(w, 3), e.Angle = F(w, 4);
      e.MarkerKind = I(w, 5);
      break;
    }
    case EntKindDim: {
      auto& e = AppendTo(Jww.EntDims, kind);
      e.Line = Jww.DimLine;
      e.Line.PlNo = 0;
      JwwSetAttr(e.DimText.Attr);
      FillText(e.DimText, 2, w);
      break;
    }
    case EntKindBlock: {
      auto& e = AppendTo(Jww.EntBlocks, kind);
      e.X = F(w, 1), e.Y = F(w, 2);
      e.Name = std::string(w[3]);
      break;
    }
    case EntKindSl4: StoreSl(Jww.EntSl4, kind, w); break;
    case EntKindSl6: StoreSl(Jww.EntSl6, kind, w); break;
    case EntKindSl8: StoreSl(Jww.EntSl8, kind, w); break;
    case EntKindSc: StoreSc(Jww.EntSc, kind, w); break;
    case EntKindSe: StoreSc(Jww.EntSe, kind, w); break;
    case EntKindSo: StoreSl(Jww.EntSo, kind, w); break;
    case EntKindSg: StoreSl(Jww.EntSg, kind, w); break;
    case EntKindLine: JwwStoreBareLine(w); return;
  }
  Jww.ZFlags = 0;
  Jww.PlMode = false;
  Jww.MsgMode = false;
}

void JwwStoreBareLine(const TJwwWords& w) {
  TJwwEntLine* line = &Jww.DimLine;
  if (!Jww.MsgMode)
    line = &AppendTo(Jww.EntLines, EntKindLine);
  else
    JwwSetAttr(line->Attr);
  line->PlNo = !Jww.MsgMode && Jww.PlMode ? Jww.PlCount : 0;
  line->X1 = F(w, 0), line->Y1 = F(w, 1), line->X2 = F(w, 2), line->Y2 = F(w, 3);
  Jww.ZFlags = 0;
}
