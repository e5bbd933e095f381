#pragma once

#include "toolkit/navigator.h"

// The one key of the application frame's navigator, made at its first read.
platform::NavigatorKey &navigatorKey();
