#include "toolkit/memory_release.h"

#include <malloc.h>

namespace platform {

void releaseFreedMemory() {
    // Frees the unused pages inside every arena, not only at the top of the main heap.
    malloc_trim(0);
}

} // namespace platform
