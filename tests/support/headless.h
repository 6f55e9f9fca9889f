#pragma once
// A fresh headless runtime per test: fixed frame time, captured log lines, a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace testing_support {

class HeadlessTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  HeadlessTest();
  ~HeadlessTest() override;

  engine::Runtime& Rt() { return *runtime_; }
  // Runs n frames of kFrame (or dt) seconds.
  void RunFrames(int n, float dt = kFrame);
  // Runs frames until the condition holds or maxFrames pass; returns whether it held.
  template <class F>
  bool RunUntil(F condition, int maxFrames = 600, float dt = kFrame) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      runtime_->Frame(dt);
    }
    return condition();
  }
  // Runs frames in real time, a millisecond apart, until the condition holds or the limit passes:
  // for work done on other threads (a real network) that frames alone do not finish.
  template <class F>
  bool RunUntilInRealTime(F condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runtime_->Frame(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  const std::filesystem::path& TempDir() const { return tempDir_; }

  engine::Log::Capture log;

 private:
  std::unique_ptr<engine::Runtime> runtime_;
  std::filesystem::path tempDir_;
};

}  // namespace testing_support
