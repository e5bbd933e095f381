#pragma once

class QWebEnginePage;

namespace platform {

// Lets the page's frames go only where the window may take them (decideNavigation): web pages
// anywhere, mailto: and tel: links to the system handler when the user clicked them. Everything
// else is refused, silently for the page, with one line on stderr.
void guardNavigations(QWebEnginePage *page);

} // namespace platform
