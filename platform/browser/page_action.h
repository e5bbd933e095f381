#pragma once

namespace platform {

// What the user can ask of the page from the window's keys and the context menu. The edit and
// copy actions act on what the latest context menu was opened on, or else on the focused element.
enum class PageAction {
    Back,
    Forward,
    Stop,
    Cut,
    Copy,
    Paste,
    SelectAll,
    CopyLinkAddress,
    CopyImage,
    CopyImageAddress,
    ExitFullScreen,
};

} // namespace platform
