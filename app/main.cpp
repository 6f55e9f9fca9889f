#include <string>

#include "app/app_options.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  plankrun::AppOptions options;
  if (auto code = plankrun::ParseOptions(argc, argv, options, plankrun::SceneList())) return *code;
  return plankrun::RunGame(options);
}
