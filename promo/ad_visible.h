#pragma once
// The promotion bubble: a tappable picture that floats over the screen and bounces off its
// edges. Each time it is enabled it picks what to promote: a default while no record is ready,
// the promotion list when that switch is on, otherwise one record at random.
#include <string>

#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "toolkit/singleton.h"

namespace plankrun {

class AdVisible : public Singleton<AdVisible> {
 public:
  static constexpr const char* kCaseDefault = "default";
  static constexpr const char* kCaseList = "list";
  static constexpr const char* kCaseGame = "game";

  engine::Ref<engine::Image> adImg;
  engine::Ref<engine::TextLabel> adText;  // optional
  engine::Ref<engine::Button> adBtn;
  bool BubbleMovement = true;
  // Screen pixels per frame, on purpose not scaled by frame time.
  float horizontalSpeed = 1;
  float verticalSpeed = 1;
  int offset = 50;

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

  void OnClickAds(const std::string& url);
  // Stops (false) or frees (true) the bubble; a stopped bubble is placed at `pos` (anchored) and
  // the parking is traced.
  void SetPosition(bool movement, engine::Vec2 pos);

 private:
  engine::RectTransform* selfRect = nullptr;  // this object's own transform
  float screenWidth = 0;
  float screenHeight = 0;
  bool tracking = false;
  engine::Vec3 exact{0};     // where the bubble is meant to be
  engine::Vec3 readBack{0};  // what the transform reported right after it was put there
};

// The bubble as the boot loader and the level screen reach it: the AdVisible on the catalogue
// loader's MoreGame object. Null when promotion is not present.
AdVisible* PromoBubble();

}  // namespace plankrun
