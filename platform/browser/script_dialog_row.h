#pragma once

namespace platform {

// Which of a page's own dialogs are shown. Dialogs that follow one another without the user acting
// on the page in between are in a row; from the third in a row the user may silence the page, and a
// silenced page shows none until it loads again.
class ScriptDialogRow {
public:
    static constexpr int offerSilenceFrom = 3;

    enum class Verdict { Show, ShowWithSilence, Suppress };

    // A dialog is about to open.
    Verdict next();
    // It was answered; silence: no more until the page loads again.
    void answered(bool silence);
    // The user clicked or typed in the page: the row is broken.
    void userActed();
    void pageLoaded();

private:
    int m_inRow = 0;
    bool m_silenced = false;
};

} // namespace platform
