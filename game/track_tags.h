#pragma once
// Tags the track's components look for on what touches them.

namespace plankrun {

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kObjectDestroyerTag = "ObjectDestroyer";

}  // namespace plankrun
