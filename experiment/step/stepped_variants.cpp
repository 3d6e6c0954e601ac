/*
 * Gathers the copies of the lock named in the build's list into one table, in the list's order,
 * and finds them by name.
 */
#include <algorithm>
#include <vector>

#include "experiment/step/stepped_lock.h"

// The build's list of copies, one RWDEMO_STEP_VARIANT(name) each.
#define RWDEMO_STEP_VARIANT(name)      \
  namespace rwdemo::step_lock_##name { \
    TStepVariant Variant();            \
  }
#include "stepped_variant_list.inc"
#undef RWDEMO_STEP_VARIANT

namespace rwdemo {

std::span<const TStepVariant> StepVariants() {
  // Built once, at the first call, and kept until exit, so spans and pointers into it stay valid.
  static const std::vector<TStepVariant> all = {
#define RWDEMO_STEP_VARIANT(name) step_lock_##name::Variant(),
#include "stepped_variant_list.inc"
#undef RWDEMO_STEP_VARIANT
  };
  return all;
}

const TStepVariant* FindStepVariant(std::string_view AName) {
  const std::span<const TStepVariant> all = StepVariants();
  const auto found = std::ranges::find(all, AName, &TStepVariant::Name);
  return found == all.end() ? nullptr : &*found;
}

}  // namespace rwdemo
