#pragma once

#include "browser/load_result.h"
#include "browser/renderer_end.h"

#include <QWebEnginePage>
#include <optional>

class QWebEngineLoadingInfo;

namespace platform {

// The engine's reports of ended loads and renderers, in the handle's terms and in plain words.
LoadResult loadResultOf(const QWebEngineLoadingInfo &info);
// Nothing for a renderer that exited cleanly: the engine ends renderers itself, as when it drops a
// stuck page's, and loads the page again in a new one.
std::optional<RendererEnd> rendererEndOf(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

} // namespace platform
