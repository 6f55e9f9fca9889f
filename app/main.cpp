#include "app/app_options.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  plankrun::AppOptions options;
  if (auto code = plankrun::ParseOptions(argc, argv, options)) return *code;
  return plankrun::RunGame(options);
}
