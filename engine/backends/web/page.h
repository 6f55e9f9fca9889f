#pragma once
// What the game asks of the page it runs in.
#include <string>

namespace engine::web {

// "http://host:port" of the page: the bundled sample catalogue is served beside the game.
std::string PageOrigin();

}  // namespace engine::web
