#pragma once

// Debian's Qt 6.8 leaves out this Windows-only header, which Qt's GUI headers include on Windows;
// the handle types it declares are windows.h's.
#include <windows.h>
