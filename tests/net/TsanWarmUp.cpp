// Only in the ThreadSanitizer build of the net suite. The foundation library is linked there as it is
// built for every other test, without instrumentation, so ThreadSanitizer cannot see the acquire on the
// fast path of a function-local static made there. Making the log event before main, and so before any
// socket thread exists, orders it for every thread through their creation.

#include "foundation/Util.h"

namespace {

const bool kLogEventMadeBeforeThreads = (static_cast<void>(Util::logMessageReceived()), true);

} // namespace
