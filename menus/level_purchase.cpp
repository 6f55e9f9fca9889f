#include "menus/level_purchase.h"

#include "engine/core/trace.h"
#include "engine/storage/preference_store.h"
#include "flow/saved_data.h"

namespace plankrun {

bool PurchaseLevel(int levelIndex, int price) {
  if (levelIndex < 1 || levelIndex > 9 || price < 0) return false;
  if (LoadInt(keys::kNumberOfApples) < price || IsLevelBought(levelIndex)) return false;
  int apples = 0;
  const bool committed = engine::Prefs().Transaction([&] {
    SaveString(keys::kPlayerLevelData,
               WithLevelBought(LoadString(keys::kPlayerLevelData), levelIndex));
    apples = LoadInt(keys::kNumberOfApples) - price;
    SaveInt(keys::kNumberOfApples, apples);
  });
  if (!committed) return false;
  engine::Trace::Event("purchase", {{"level", levelIndex}, {"price", price}, {"apples", apples}});
  return true;
}

}  // namespace plankrun
