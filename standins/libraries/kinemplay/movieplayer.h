#pragma once

#include "externalinterface.h"
#include "hostlink.h"
#include "inputtranslator.h"
#include "movieconfinement.h"
#include "moviescene.h"
#include "moviesource.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

// One player of the runtime: a QML movie in its own engine and scene,
// drawn into the host's target and talking to the host through HostLink.
class MoviePlayer : public QObject
{
    Q_OBJECT
public:
    explicit MoviePlayer(const HostLink &host);
    ~MoviePlayer() override;

    // 0 when the movie plays (or, for an address, is being fetched), 1 when
    // it cannot be played; the reason goes to the host's trace.
    int load(const QString &location);
    int setRenderTarget(const TZRRenderTarget *target);
    void releaseRenderTarget();
    void deliver(const TZRInputEvent &event);
    void focusGained();
    void focusLost();
    // Host-to-movie call; null when the movie has no such function.
    char *callMovie(const char *request);
    void setMode(int mode) { m_mode = mode; }

    MovieScene &scene() { return m_scene; }

private:
    bool start(const QByteArray &document, const QUrl &url);
    bool createRoot();
    void discardMovie();
    void announceMovie();
    void updateCursor(QPointF scenePosition);
    QQuickItem *textFieldAt(QPointF scenePosition) const;
    void refuse(const QUrl &url, const QString &reason);

    HostLink m_host;
    MovieScene m_scene;
    MovieSource m_source;
    InputTranslator m_input;
    // Before the engine, so that it goes after it.
    std::unique_ptr<ConfinementGuards> m_guards;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<ExternalInterface> m_interface;
    std::unique_ptr<QQmlComponent> m_component;
    QPointer<QQuickItem> m_root;
    int m_cursor = 0;
    int m_mode = 0;
    bool m_focused = false;
    bool m_loadResult = false;
};
