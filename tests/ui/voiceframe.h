#pragma once

#include <QQmlEngine>
#include <QQuickView>

#include <memory>

// A window of `engine` showing the voice control with `model` (a VoiceInputViewModel) in its two sizes.
inline std::unique_ptr<QQuickView> showVoiceFrame(QQmlEngine *engine, QObject *model)
{
    auto view = std::make_unique<QQuickView>(engine, nullptr);
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl::fromLocalFile(QStringLiteral(LUMORA_VOICE_FRAME_QML)));
    return view;
}
