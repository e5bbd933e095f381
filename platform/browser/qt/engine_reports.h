#pragma once

#include "browser/load_result.h"
#include "browser/renderer_end.h"

#include <QWebEnginePage>

class QWebEngineLoadingInfo;

namespace platform {

// The engine's reports of ended loads and renderers, in the handle's terms and in plain words.
LoadResult loadResultOf(const QWebEngineLoadingInfo &info);
RendererEnd rendererEndOf(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

} // namespace platform
