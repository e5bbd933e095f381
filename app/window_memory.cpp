/*
 * Carries the window's placement between runs through five settings keys. At the start,
 * rememberWindowPlacement() applies what was saved and hooks the quit signal; at quit, the current
 * placement is written back. Reading and writing name the keys separately, so a key changed in one
 * function must change in the other.
 */
#include "window_memory.h"

#include "settings/settings.h"
#include "window/window_service.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Smaller than this the window cannot show its page usefully: a value from a damaged file.
constexpr QSize smallestSize(240, 160);

} // namespace

std::optional<platform::WindowPlacement> savedWindowPlacement(const platform::Settings &settings,
                                                              const platform::WindowService &windowService) {
    const std::optional<int> x = settings.integer(u"window/x"_s);
    const std::optional<int> y = settings.integer(u"window/y"_s);
    const std::optional<int> width = settings.integer(u"window/width"_s);
    const std::optional<int> height = settings.integer(u"window/height"_s);
    const std::optional<bool> maximized = settings.flag(u"window/maximized"_s);
    // Position and size count only as a set of four: with one number absent the others are
    // ignored, though a saved maximized flag is still used.
    const bool hasGeometry = x && y && width && height;
    if (!hasGeometry && !maximized)
        return std::nullopt;
    // The window's current placement is the base, so with only the flag saved its present position
    // and size remain.
    platform::WindowPlacement placement = windowService.placement().value_or(platform::WindowPlacement{});
    if (hasGeometry) {
        placement.position = QPoint(*x, *y);
        // expandedTo takes the larger value for each side: a saved 100 by 500 becomes 240 by 500.
        placement.size = QSize(*width, *height).expandedTo(smallestSize);
    }
    placement.maximized = maximized.value_or(false);
    return placement;
}

void saveWindowPlacement(platform::Settings &settings, const platform::WindowService &windowService) {
    const std::optional<platform::WindowPlacement> placement = windowService.placement();
    // With no placement to report, the values already in the settings stay as they are.
    if (!placement)
        return;
    settings.setValue(u"window/x"_s, placement->position.x());
    settings.setValue(u"window/y"_s, placement->position.y());
    settings.setValue(u"window/width"_s, placement->size.width());
    settings.setValue(u"window/height"_s, placement->size.height());
    settings.setValue(u"window/maximized"_s, placement->maximized);
}

void rememberWindowPlacement(std::shared_ptr<platform::Settings> settings,
                             std::shared_ptr<platform::WindowService> windowService) {
    if (const std::optional<platform::WindowPlacement> saved =
            savedWindowPlacement(*settings, *windowService))
        windowService->setPlacement(*saved);
    // The connection holds both shared pointers, so the settings and the window service still
    // exist when the application quits.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [settings, windowService] {
        saveWindowPlacement(*settings, *windowService);
        settings->save();
    });
}
