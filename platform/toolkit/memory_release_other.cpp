// Windows' heap returns large free blocks to the system by itself.
#include "toolkit/memory_release.h"

namespace platform {

void releaseFreedMemory() {}

} // namespace platform
