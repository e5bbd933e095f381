// Windows only.
#include "toolkit/app_user_model_id.h"

#include <shobjidl.h>

namespace platform {

void setAppUserModelId() {
    // The installer puts the same ID on the Start menu shortcut (one constant: CMakeLists.txt).
    // A failure leaves the ID the shell derives from the executable's path: the taskbar and the
    // notifications still work, so there is nothing to tell the user.
    SetCurrentProcessExplicitAppUserModelID(L"" SERVICE_WINDOW_APP_USER_MODEL_ID);
}

} // namespace platform
