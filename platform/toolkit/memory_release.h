#pragma once

namespace platform {

// Hands the memory the heap keeps free back to the system. Drawing a dialog over the engine's
// composited view frees buffers the size of the window; the C library would otherwise keep them for
// good, one dialog after another. Per platform: memory_release_glibc.cpp, memory_release_other.cpp.
void releaseFreedMemory();

} // namespace platform
