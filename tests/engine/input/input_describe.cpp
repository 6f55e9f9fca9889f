#include "tests/engine/input/input_describe.h"

#include <sstream>
#include <vector>

namespace input_test {
namespace {
const char* PhaseName(engine::TouchPhase p) {
  switch (p) {
    case engine::TouchPhase::Began:
      return "Began";
    case engine::TouchPhase::Moved:
      return "Moved";
    case engine::TouchPhase::Stationary:
      return "Stationary";
    case engine::TouchPhase::Ended:
      return "Ended";
    case engine::TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}
}  // namespace

std::string Describe(const engine::InputState& s) {
  std::vector<std::string> parts;
  for (const engine::Touch& t : s.touches) {
    std::ostringstream o;
    o << 't' << t.fingerId << ' ' << PhaseName(t.phase) << ' ' << t.position.x << ','
      << t.position.y;
    if (t.deltaPosition != engine::Vec2(0))
      o << " d" << t.deltaPosition.x << ',' << t.deltaPosition.y;
    parts.push_back(o.str());
  }
  std::string pointer;
  if (s.pointerDown) pointer += "ptr-down ";
  if (s.pointerUp) pointer += "ptr-up ";
  if (s.pointerHeld) pointer += "ptr-held ";
  if (!pointer.empty()) parts.push_back(pointer.substr(0, pointer.size() - 1));
  std::string keys;
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
    const std::string name(engine::KeyName(static_cast<engine::Key>(k)));
    if (s.keyDown[k]) keys += name + "-down ";
    if (s.keyUp[k]) keys += name + "-up ";
    if (s.keyHeld[k]) keys += name + "-held ";
  }
  if (!keys.empty()) parts.push_back(keys.substr(0, keys.size() - 1));
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " | ") + p;
  return out;
}

}  // namespace input_test
