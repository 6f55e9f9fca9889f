#pragma once
// The device's short default vibration. Desktops have no vibrator: the first call logs that.
namespace engine {

void Vibrate();

}  // namespace engine
