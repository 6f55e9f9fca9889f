#pragma once
// The device's short default vibration. Desktops have no vibrator: the call only logs.
namespace engine {

void Vibrate();

}  // namespace engine
