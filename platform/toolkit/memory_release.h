#pragma once

namespace platform {

// Hands the memory the heap keeps free back to the system. What showing a dialog over the engine's
// composited view freed otherwise stayed with the process, a few MiB at a time, dialog after dialog.
// Per platform: memory_release_glibc.cpp, memory_release_other.cpp.
void releaseFreedMemory();

} // namespace platform
