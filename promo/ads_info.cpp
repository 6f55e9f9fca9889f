#include "promo/ads_info.h"

namespace plankrun {

bool ReadJsonDocument(std::string_view text, AdInfoRoot& out, std::string& error,
                      std::vector<std::string>& skipped) {
  nlohmann::json doc;
  if (!engine::json::ParseDocument(text, doc, error)) return false;
  if (!doc.is_object()) {
    error = std::string("catalogue: expected an object, found ") + doc.type_name();
    return false;
  }
  AdInfoRoot root;
  auto list = doc.find("AdsInfo");
  if (list != doc.end()) {
    if (!list->is_array()) {
      error = std::string("AdsInfo: expected an array, found ") + list->type_name();
      return false;
    }
    root.AdsInfo.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      AdsInfo record;
      std::vector<std::string> complaints;
      if (!engine::json::ReadFieldsKeepingDefaults((*list)[i], record, complaints)) {
        error = "AdsInfo[" + std::to_string(i) + "]: expected an object, found " +
                (*list)[i].type_name();
        return false;
      }
      for (auto& c : complaints) skipped.push_back("AdsInfo[" + std::to_string(i) + "]." + c);
      root.AdsInfo.push_back(std::move(record));
    }
  }
  out = std::move(root);
  return true;
}

}  // namespace plankrun
