#pragma once

// The demo scene of `csclient --screenshot FILE`: a match-result window with Chinese text, drawn by the
// SDL2 back end's software renderer (under SDL's dummy video driver when there is no display) and saved
// as a PNG after its first frames.

#include <string>

// Answers whether the picture was written; failures are logged.
bool WriteDemoScreenshot(const std::string& file);
