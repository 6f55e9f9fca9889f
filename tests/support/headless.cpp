#include "tests/support/headless.h"

#include <random>
#include <string>

#include "engine/storage/preference_store.h"

namespace testing_support {

HeadlessTest::HeadlessTest() {
  engine::Log::SetEcho(false);
  runtime_ = std::make_unique<engine::Runtime>();
  std::random_device rd;
  tempDir_ = std::filesystem::temp_directory_path() /
             ("plankrun-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(tempDir_);
  engine::PreferenceStore::Install(engine::PreferenceStore::Open(tempDir_ / "prefs.sqlite"));
}

HeadlessTest::~HeadlessTest() {
  runtime_.reset();
  engine::PreferenceStore::Install(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(tempDir_, ec);
}

void HeadlessTest::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) runtime_->Frame(dt);
}

}  // namespace testing_support
