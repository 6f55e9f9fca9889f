#pragma once
// The catalogue as downloaded: one record per promoted game, and the document around them.
#include <string>
#include <tuple>
#include <vector>

#include "engine/net/json_reader.h"

namespace plankrun {

struct AdsInfo {
  static constexpr int kDefaultSpriteSide = 128;

  std::string GameName;
  int BubbleWidth = kDefaultSpriteSide;
  int BubbleHight = kDefaultSpriteSide;
  std::string BubbleUrl;
  int ImgWidth = kDefaultSpriteSide;
  int ImgHight = kDefaultSpriteSide;
  std::string ImgUrl;
  std::string GameUrl;

  static constexpr auto JsonFields() {
    using engine::json::Field;
    return std::tuple{
        Field{"GameName", &AdsInfo::GameName},       Field{"BubbleWidth", &AdsInfo::BubbleWidth},
        Field{"BubbleHight", &AdsInfo::BubbleHight}, Field{"BubbleUrl", &AdsInfo::BubbleUrl},
        Field{"ImgWidth", &AdsInfo::ImgWidth},       Field{"ImgHight", &AdsInfo::ImgHight},
        Field{"ImgUrl", &AdsInfo::ImgUrl},           Field{"GameUrl", &AdsInfo::GameUrl}};
  }
};

struct AdInfoRoot {
  std::vector<plankrun::AdsInfo> AdsInfo;
};

// Reads a catalogue document. A field of the wrong type keeps its default (and is reported in
// `skipped`); a root that is not an object, an "AdsInfo" that is not an array or an entry that is
// not an object rejects the whole document. An absent "AdsInfo" reads as an empty catalogue.
bool ReadJsonDocument(std::string_view text, AdInfoRoot& out, std::string& error,
                      std::vector<std::string>& skipped);

}  // namespace plankrun
