#pragma once
// Level selection: pages through the levels, shows each one's world as the backdrop with its name,
// and plays it when owned or buys it with apples.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/lifetime.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "menus/environment_lists.h"

namespace plankrun {

class LevelSelectionUIHandler : public engine::Component {
 public:
  std::vector<std::string> levelName;
  EnvironmentLists environments;
  engine::Ref<engine::Button> leftBtn, rightBtn;
  engine::Ref<engine::SceneObject> playBtn, buyBtn;
  engine::Ref<engine::RichTextLabel> priceTag;
  engine::Ref<engine::RichTextLabel> levelNameTxt;
  engine::Ref<engine::RichTextLabel> appleCountTxt;
  engine::Ref<engine::AudioSource> audioSourceMusic;
  engine::Ref<engine::AudioSource> audioSourceSound;
  int maxLevelIndex = -1;
  int minLevelIndex = -1;
  // Level index to price in apples; level 0 is free and has no entry.
  const std::map<int, int> levelPriceDict{{1, 50}, {2, 100}, {3, 150}};
  // A price the apples do not cover: the price in the warning colour, the Buy button dimmed and
  // the apples still missing said under it (optional label).
  engine::Ref<engine::RichTextLabel> shortfallTxt;
  engine::Vec4 priceColour{1};
  engine::Vec4 shortPriceColour{1.0f, 0.42f, 0.36f, 1};
  engine::Vec4 shortBuyTint{0.5f, 0.5f, 0.55f, 1};

  void OnStart() override;

  // "Right" or "Left"; anything else does nothing.
  void LevelChangerBtn(const std::string& side);
  void BuyBtn();
  void PlayBtn();
  void LoadOtherScene(int index);
  void ButtonClickSound();

  int IndexOfLevel() const { return indexOfLevel; }

 private:
  void SetupScene(int index, bool dec);
  void DisableAllAssets() { environments.HideAll(); }
  void MaxLevelIndexReachedChecker();
  void MinLevelIndexReachedChecker();
  void ShowApples();
  void ShowPlay(bool play);
  // The apples the shown level still needs: 0 when it is free, owned or affordable.
  void ShowShortfall(int missing);

  int indexOfLevel = -1;
};

}  // namespace plankrun
