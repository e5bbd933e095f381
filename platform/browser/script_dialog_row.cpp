#include "browser/script_dialog_row.h"

namespace platform {

ScriptDialogRow::Verdict ScriptDialogRow::next() {
    if (m_silenced)
        return Verdict::Suppress;
    ++m_inRow;
    return m_inRow >= offerSilenceFrom ? Verdict::ShowWithSilence : Verdict::Show;
}

void ScriptDialogRow::answered(bool silence) {
    m_silenced = m_silenced || silence;
}

void ScriptDialogRow::userActed() {
    m_inRow = 0;
}

void ScriptDialogRow::pageLoaded() {
    m_inRow = 0;
    m_silenced = false;
}

} // namespace platform
