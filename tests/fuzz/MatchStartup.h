#pragma once

// The combat start-up of the client over the packaged content, for fuzz targets: every kind's
// templates and scene factories, as the program registers them.

namespace fuzz {

// Once per process (later calls do nothing).
void InitCombat();

} // namespace fuzz
