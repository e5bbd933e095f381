// Windows only.
#include "toolkit/app_user_model_id.h"

#include <shobjidl.h>

namespace platform {

void setAppUserModelId() {
    // A failure leaves the ID the shell derives from the executable's path: the taskbar and the
    // notifications still work, so there is nothing to tell the user.
    SetCurrentProcessExplicitAppUserModelID(L"ServiceWindow.ServiceWindow");
}

} // namespace platform
