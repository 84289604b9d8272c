/*
 * Holds the one exchange state: JwwInit gives it defaults and sized lists, and JwwDone gives the
 * bulk memory back.
 */
#include "JwwGaibu.h"

TJwwState Jww;

void JwwInit() {
  // A fresh state frees every table and list instead of only marking them empty.
  Jww = TJwwState{};
  Jww.TextSizes.fill(TJwwTextSize{3.0, 3.0, 0.0, 2});
  Jww.CurFont = JwwDefaultFont;
  Jww.LgValues.assign(16, 0);
  Jww.LgNames.assign(16, std::string());
  Jww.LyValues.assign(256, 0);
  Jww.LyNames.assign(256, std::string());
  Jww.HpPoints.assign(100, TJwwHp{});
  Jww.DimLine.Attr = TJwwAttr{0, 0, 0, 1, 1, 0, 0};
  Jww.DimLine.X2 = 1.0;
}

namespace {

template <typename Container>
void Release(Container& container) {
  // The temporary takes the old storage and frees it; clear() would keep the capacity.
  Container().swap(container);
}

}  // namespace

void JwwDone() {
  Release(Jww.LgValues);
  Release(Jww.LgNames);
  Release(Jww.LyValues);
  Release(Jww.LyNames);
  Release(Jww.HpPoints);
  // Assigns the entity tables alone; settings such as CurFont keep their values.
  static_cast<TJwwEntityTables&>(Jww) = TJwwEntityTables{};
  Release(Jww.OutLines);
}
