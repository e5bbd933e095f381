#pragma once

namespace platform {

// Starts the application, in the background, each time the user signs in to the desktop.
class SignInStart {
public:
    virtual ~SignInStart() = default;
    // False when it could not be changed (the reason went to stderr): it stays as it was.
    virtual bool setEnabled(bool enabled) = 0;
};

} // namespace platform
