#pragma once
// Buying a level with apples.
namespace plankrun {

// Buys level `levelIndex` (1 to 9) for `price` apples as one store transaction: the level joins
// "PlayerLevelData" and the price leaves "NumberOfApples" together, or neither changes, even if
// the game is killed half-way. Refused, changing nothing, when the apples are fewer than the
// price or the level is already bought. Returns whether it was bought.
bool PurchaseLevel(int levelIndex, int price);

}  // namespace plankrun
