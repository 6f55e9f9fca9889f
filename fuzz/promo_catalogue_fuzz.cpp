// Feeds arbitrary bytes to the promotion's two readers: the catalogue document (as the download
// routine sees it, after UTF-8 decoding) and the downloaded-image path with its sprite cut.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/image_decoder.h"
#include "promo/ads_info.h"
#include "promo/promo_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string text = plankrun::PromoUtils::DecodeUtf8(bytes);
  plankrun::AdInfoRoot root;
  std::string error;
  std::vector<std::string> skipped;
  if (plankrun::ReadJsonDocument(text, root, error, skipped))
    for (const plankrun::AdsInfo& r : root.AdsInfo)
      (void)plankrun::PromoUtils::LowerLeftRect(64, 48, r.ImgWidth, r.ImgHight);

  engine::TexturePtr texture;
  if (engine::DecodeImage(bytes, plankrun::PromoUtils::kMaxImageSide, texture, error) && texture)
    (void)plankrun::PromoUtils::LowerLeftRect(texture->Width(), texture->Height(),
                                              static_cast<int>(size % 4096) - 16, 128);
  return 0;
}
