/*
 * Shares one navigator key, held in a function-local static.
 */
#include "navigator_key.h"

platform::NavigatorKey &navigatorKey() {
    static platform::NavigatorKey key;
    return key;
}
