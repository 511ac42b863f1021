#include "ui/menus/MenuHandlers.h"

namespace MenuHandlers {

void Bind() {}

} // namespace MenuHandlers
