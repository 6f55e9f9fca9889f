#pragma once
// A promoted game whose two pictures have arrived.
#include <string>

#include "engine/ui/sprite.h"

namespace plankrun {

struct AdsData {
  AdsData(std::string gameName, int bubbleWidth, int bubbleHight, engine::SpritePtr bubbleImg,
          int imgWidth, int imgHight, engine::SpritePtr gameImg, std::string gameUrl)
      : GameName(std::move(gameName)),
        BubbleWidth(bubbleWidth),
        BubbleHight(bubbleHight),
        BubbleImg(std::move(bubbleImg)),
        ImgWidth(imgWidth),
        ImgHight(imgHight),
        GameImg(std::move(gameImg)),
        GameUrl(std::move(gameUrl)) {}

  std::string GameName;
  int BubbleWidth;
  int BubbleHight;
  engine::SpritePtr BubbleImg;  // kept, never shown: the bubble and the list show GameImg
  int ImgWidth;
  int ImgHight;
  engine::SpritePtr GameImg;
  std::string GameUrl;
};

}  // namespace plankrun
