// Compiled only to produce the precompiled header the modules share (cmake/plankrun_module.cmake).
