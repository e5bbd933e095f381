#pragma once

#include "desktop/sign_in_start.h"

#include <QString>

namespace platform {

// The start at sign-in the desktop offers, running this executable with --background: on Windows a
// value under the user's Run key, elsewhere an XDG autostart entry in the user's config folder
// (~/.config/autostart/, or under $XDG_CONFIG_HOME).
class AutostartEntry final : public SignInStart {
public:
    // name: the application's name, as the desktop lists what starts at sign-in.
    explicit AutostartEntry(QString name);

    bool setEnabled(bool enabled) override;

private:
    QString m_name;
};

} // namespace platform
