#include "menus/level_selection_ui_handler.h"

#include "flow/saved_data.h"
#include "menus/level_purchase.h"
#include "menus/menu_navigation.h"

namespace plankrun {

void LevelSelectionUIHandler::OnStart() {
  const int selected = SelectedLevel(environments.Count());
  SetupScene(selected, false);
  ShowApples();
  indexOfLevel = selected;
  MaxLevelIndexReachedChecker();
  MinLevelIndexReachedChecker();
  const int music = LoadInt(keys::kMusicHandler);
  if (audioSourceMusic && (music == kSettingOn || music == kSettingOff))
    audioSourceMusic->SetEnabled(music == kSettingOn);
}

void LevelSelectionUIHandler::ShowApples() {
  if (appleCountTxt) appleCountTxt->SetText(std::to_string(LoadInt(keys::kNumberOfApples)));
}

void LevelSelectionUIHandler::ShowPlay(bool play) {
  if (playBtn) playBtn->SetActive(play);
  if (buyBtn) buyBtn->SetActive(!play);
}

// Buy still answers a press it cannot afford (and refuses it); the look tells the player first.
void LevelSelectionUIHandler::ShowShortfall(int missing) {
  const bool affordable = missing <= 0;
  if (priceTag) priceTag->color = affordable ? priceColour : shortPriceColour;
  if (buyBtn)
    if (auto* button = buyBtn->GetComponent<engine::Button>())
      button->normalColor = affordable ? engine::Vec4(1) : shortBuyTint;
  if (shortfallTxt) {
    shortfallTxt->Object().SetActive(!affordable);
    if (!affordable) shortfallTxt->SetText(std::to_string(missing) + " more apples needed");
  }
}

void LevelSelectionUIHandler::SetupScene(int index, bool dec) {
  const int i = dec ? index - 1 : index;
  // Every level the screen can reach has an environment; anything else shows nothing new.
  if (!environments.Has(i)) return;
  if (i < 1) {
    ShowPlay(true);
    ShowShortfall(0);
  } else if (auto price = levelPriceDict.find(i); price != levelPriceDict.end()) {
    if (priceTag) priceTag->SetText(std::to_string(price->second));
    const bool bought = IsLevelBought(i);
    ShowPlay(bought);
    ShowShortfall(bought ? 0 : price->second - LoadInt(keys::kNumberOfApples));
  } else {
    // A level without a price can be neither bought nor played.
    if (playBtn) playBtn->SetActive(false);
    if (buyBtn) buyBtn->SetActive(false);
    ShowShortfall(0);
  }
  DisableAllAssets();
  environments.Show(i);
  if (levelNameTxt && static_cast<std::size_t>(i) < levelName.size())
    levelNameTxt->SetText(levelName[static_cast<std::size_t>(i)]);
}

void LevelSelectionUIHandler::MaxLevelIndexReachedChecker() {
  if (indexOfLevel == maxLevelIndex && rightBtn) rightBtn->interactable = false;
}

void LevelSelectionUIHandler::MinLevelIndexReachedChecker() {
  if (indexOfLevel == minLevelIndex && leftBtn) leftBtn->interactable = false;
}

void LevelSelectionUIHandler::LevelChangerBtn(const std::string& side) {
  if (side == "Right") {
    if (indexOfLevel < maxLevelIndex) {
      ++indexOfLevel;
      MaxLevelIndexReachedChecker();
      SetupScene(indexOfLevel, false);
    }
    if (leftBtn) leftBtn->interactable = true;
  } else if (side == "Left") {
    if (indexOfLevel > minLevelIndex) {
      --indexOfLevel;
      MinLevelIndexReachedChecker();
      SetupScene(indexOfLevel, false);
    }
    if (rightBtn) rightBtn->interactable = true;
  }
}

void LevelSelectionUIHandler::BuyBtn() {
  auto price = levelPriceDict.find(indexOfLevel);
  if (price == levelPriceDict.end()) return;
  if (!PurchaseLevel(indexOfLevel, price->second)) return;
  ShowApples();
  ShowPlay(true);
  ShowShortfall(0);
}

void LevelSelectionUIHandler::PlayBtn() {
  // Only a level the player may play is stored as the selection.
  if (!environments.Has(indexOfLevel) || !IsLevelBought(indexOfLevel)) return;
  SaveInt(keys::kSelectedLevelIndex, indexOfLevel + 1);
  FadeToScene(LoadInt(keys::kSelectedLevelIndex) + 1);
}

void LevelSelectionUIHandler::LoadOtherScene(int index) {
  FadeToScene(index);
}

void LevelSelectionUIHandler::ButtonClickSound() {
  if (audioSourceSound && LoadInt(keys::kSoundHandler) == kSettingOn) audioSourceSound->Play();
}

}  // namespace plankrun
