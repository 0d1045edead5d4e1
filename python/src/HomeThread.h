// The thread the module's devices belong to: the first thread that opens one. The library
// creates its stream and capture windows once per process, on the thread of the first StreamTo
// and Setup, and their notifications are handled there; so every later device call comes from
// that thread too.
#pragma once

namespace tessak::python {

// Makes the calling thread the home thread on the first call; on another thread later, raises
// RuntimeError saying which kind of device asked.
void CheckHomeThread(const char* device);

} // namespace tessak::python
