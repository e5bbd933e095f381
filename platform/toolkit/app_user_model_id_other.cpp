// Other systems have no application user model ID: desktops match windows by the desktop file name.
#include "toolkit/app_user_model_id.h"

namespace platform {

void setAppUserModelId() {}

} // namespace platform
