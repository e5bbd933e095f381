#pragma once

namespace platform {

// Hands the memory the heap keeps free back to the system. What drawing a dialog, a bar or a page
// at a size the window has left freed otherwise stayed with the process, a few MiB at a time.
// Per platform: memory_release_glibc.cpp, memory_release_other.cpp.
void releaseFreedMemory();

} // namespace platform
