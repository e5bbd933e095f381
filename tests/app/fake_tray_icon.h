/*
 * Keeps what the application hands to the tray and to the start at sign-in in public fields, which
 * a test reads or sets directly. show stores the entries and the click callback, choose then runs
 * a stored entry by its label, and hide drops both. A test can therefore use the menu and the
 * click only between show and hide, while messages outlast both.
 */
#pragma once

#include "desktop/sign_in_start.h"
#include "desktop/tray_icon.h"

#include <QList>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// Records what the application asks of the tray, and lets a test click it and choose from its menu.
class FakeTrayIcon final : public platform::TrayIcon {
public:
    bool available = true;
    bool shown = false;
    QList<platform::TrayMenuEntry> menu;
    std::function<void()> clicked;
    QStringList messages;

    bool isAvailable() const override { return available; }
    void show(QList<platform::TrayMenuEntry> entries, std::function<void()> onClick) override {
        shown = true;
        menu = std::move(entries);
        clicked = std::move(onClick);
    }
    void hide() override {
        shown = false;
        menu.clear();
        clicked = nullptr;
    }
    void setChecked(qsizetype entry, bool checked) override { menu[entry].checked = checked; }
    void showMessage(const QString &title, const QString &text) override {
        messages << title + u": "_s + text;
    }
    void showCount(int) override {}

    QStringList labels() const {
        QStringList labels;
        for (const platform::TrayMenuEntry &entry : menu)
            labels << entry.label;
        return labels;
    }
    // As the desktop's menu does: a checkable entry turns over, then the application hears of it.
    void choose(const QString &label) {
        for (platform::TrayMenuEntry &entry : menu) {
            if (entry.label != label)
                continue;
            // An entry without a check mark holds an empty optional and is left so; a mark of
            // false is true by the time the callback runs.
            if (entry.checked)
                entry.checked = !*entry.checked;
            // A plain entry is told false. Nothing is written to the mark after this call, so a
            // setChecked made from inside the callback stands.
            entry.chosen(entry.checked.value_or(false));
            return;
        }
        QFAIL(qPrintable(u"no entry "_s + label));
    }
};

class FakeSignInStart final : public platform::SignInStart {
public:
    bool fails = false;
    bool enabled = false;

    bool setEnabled(bool on) override {
        // A refused change leaves enabled as it was and reports false.
        if (fails)
            return false;
        enabled = on;
        return true;
    }
};
