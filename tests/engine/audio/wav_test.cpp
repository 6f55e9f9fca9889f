#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/support/headless.h"

namespace {

using engine::AudioClip;
using Bytes = std::vector<std::uint8_t>;

// Little-endian writes at a cursor into a buffer sized up front.
struct Writer {
  Bytes& b;
  std::size_t at = 0;
  void U16(std::uint32_t v) {
    b[at++] = static_cast<std::uint8_t>(v);
    b[at++] = static_cast<std::uint8_t>(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<std::uint8_t>(tag[i]);
  }
};

struct WavSpec {
  std::uint16_t format = 1;
  std::uint16_t channels = 2;
  std::uint32_t rate = 48000;
  std::uint16_t bits = 16;
  Bytes data;
};

constexpr std::size_t kHeaderBytes = 12 + 12 + 24 + 8;

Bytes MakeWav(const WavSpec& s) {
  Bytes b(kHeaderBytes + s.data.size());
  Writer w{b};
  w.Tag("RIFF");
  w.U32(static_cast<std::uint32_t>(b.size() - 8));
  w.Tag("WAVE");
  w.Tag("LIST");  // an unknown chunk of odd size, padded, to be skipped
  w.U32(3);
  w.Tag("abc");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(s.format);
  w.U16(s.channels);
  w.U32(s.rate);
  w.U32(s.rate * s.channels * s.bits / 8);
  w.U16(static_cast<std::uint16_t>(s.channels * s.bits / 8));
  w.U16(s.bits);
  w.Tag("data");
  w.U32(static_cast<std::uint32_t>(s.data.size()));
  std::copy(s.data.begin(), s.data.end(), b.begin() + static_cast<std::ptrdiff_t>(w.at));
  return b;
}

Bytes Int16Frames(std::initializer_list<std::int16_t> samples) {
  Bytes b(samples.size() * 2);
  Writer w{b};
  for (std::int16_t s : samples) w.U16(static_cast<std::uint16_t>(s));
  return b;
}

Bytes FloatFrames(std::initializer_list<float> samples) {
  Bytes b(samples.size() * 4);
  Writer w{b};
  for (float f : samples) {
    std::uint32_t raw;
    std::memcpy(&raw, &f, 4);
    w.U32(raw);
  }
  return b;
}

class WavTest : public testing_support::HeadlessTest {
 protected:
  std::filesystem::path Write(const char* name, const Bytes& bytes) {
    const auto path = TempDir() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

TEST_F(WavTest, LoadsInt16AndFloatFiles) {
  const auto pcm = AudioClip::FromWav(
      Write("pcm.wav", MakeWav({1, 2, 48000, 16, Int16Frames({0, 16384, -32768, 32767})})));
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->Channels(), 2);
  EXPECT_EQ(pcm->SampleRate(), 48000);
  EXPECT_EQ(pcm->FrameCount(), 2u);
  EXPECT_DOUBLE_EQ(pcm->Length(), 2.0 / 48000);
  EXPECT_EQ(pcm->Samples(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768}));

  const auto flt =
      AudioClip::FromWavBytes(MakeWav({3, 1, 44100, 32, FloatFrames({0.25f, -0.75f})}));
  ASSERT_TRUE(flt);
  EXPECT_EQ(flt->Samples(), (std::vector<float>{0.25f, -0.75f}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(WavTest, RejectsBadFilesWithAReason) {
  const Bytes good = MakeWav({1, 1, 44100, 16, Int16Frames({1, 2, 3, 4})});
  Bytes truncated(good.begin(), good.end() - 3);
  Bytes halfFrame = MakeWav({1, 2, 44100, 16, Int16Frames({1, 2, 3})});
  Bytes noData(good.begin(), good.begin() + 12 + 12 + 24);
  Bytes garbage(200);
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
  Bytes hugeChunk = good;
  hugeChunk[12 + 4] = 0xFF;  // the LIST chunk claims 4 GB
  hugeChunk[12 + 7] = 0xFF;

  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"garbage", garbage, "not a RIFF/WAVE file"},
      {"truncated data", truncated, "runs past the end"},
      {"chunk size beyond the file", hugeChunk, "runs past the end"},
      {"half a frame", halfFrame, "whole number of frames"},
      {"no data chunk", noData, "no data chunk"},
      {"no samples", MakeWav({1, 1, 44100, 16, {}}), "no samples"},
      {"22050 Hz", MakeWav({1, 1, 22050, 16, Int16Frames({1})}), "unsupported layout"},
      {"six channels", MakeWav({1, 6, 48000, 16, Int16Frames({1, 2, 3, 4, 5, 6})}),
       "unsupported layout"},
      {"8-bit", MakeWav({1, 1, 44100, 8, {1, 2}}), "unsupported sample format"},
      {"NaN float", MakeWav({3, 1, 44100, 32, FloatFrames({std::nanf("")})}),
       "not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    EXPECT_EQ(AudioClip::FromWavBytes(c.bytes, c.name), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(c.reason), std::string::npos) << log.Errors()[0];
  }

  log.Clear();
  EXPECT_EQ(AudioClip::FromWav(Write("cut.wav", truncated)), nullptr);
  EXPECT_EQ(AudioClip::FromWav(TempDir() / "missing.wav"), nullptr);
  EXPECT_EQ(log.Errors().size(), 2u);
}

TEST(AudioClipFromSamples, ValidatesFormat) {
  engine::Log::Capture log;
  EXPECT_TRUE(AudioClip::FromSamples(std::vector<float>{0.5f, 2.0f}, 2, 44100));
  EXPECT_EQ(AudioClip::FromSamples(std::vector<float>{0.5f, 2.0f}, 2, 44100)->Samples()[1], 1.0f);
  EXPECT_FALSE(AudioClip::FromSamples(std::vector<float>{0.5f, 0.5f, 0.5f}, 2, 44100));
  EXPECT_FALSE(AudioClip::FromSamples(std::vector<float>{0.5f}, 1, 8000));
  EXPECT_FALSE(AudioClip::FromSamples(std::vector<float>{}, 1, 44100));
  const std::int16_t pcm[] = {-16384, 16384};
  const auto clip = AudioClip::FromSamples(std::span<const std::int16_t>(pcm), 1, 48000);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Samples(), (std::vector<float>{-0.5f, 0.5f}));
  EXPECT_EQ(log.Errors().size(), 3u);
}

}  // namespace
