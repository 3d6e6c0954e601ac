// Uses the store the way code outside the project does.
#include <cstdio>

#include "shared/shared_data.h"

int main() {
  rwdemo::TSharedData store;
  {
    rwdemo::TWriteToken token(store);
    token.SetValue(9999, -1000.0);
  }
  const rwdemo::TReadToken reader(store);
  const bool ok = reader.GetCount() == 10000 && reader.GetValue(9999) == -1000.0;
  std::puts(ok ? "core usable from another project" : "unexpected store contents");
  return ok ? 0 : 1;
}
