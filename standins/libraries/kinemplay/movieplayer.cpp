/*
 * Plays one QML movie for the host. load() hands the location to the MovieSource, whose arrival
 * leads to start(): a fresh engine with the host's confinement and the external interface, then
 * the component, whose root becomes an item of the scene once it is ready. Each rectangle the
 * scene reports as changed is blitted to the host, and input from the host goes through the input
 * translator to the scene's window, after which the host's cursor is brought up to date. Any
 * refusal during fetch() clears m_loadResult, which load() then reads.
 */
#include "movieplayer.h"

#include "invokecodec.h"

#include <QCursor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Pointing hand gives 2, I-beam gives 4, any other shape gives 0, which updateCursor() treats as
// no cursor of the movie's own.
int cursorCode(Qt::CursorShape shape)
{
    switch (shape) {
    case Qt::PointingHandCursor:
        return 2;
    case Qt::IBeamCursor:
        return 4;
    default:
        return 0;
    }
}

// Several errors become one trace line, joined by "; "; an empty list gives an empty string.
QString errorText(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines.append(error.toString());
    return lines.join(QLatin1String("; "));
}

} // namespace

MoviePlayer::MoviePlayer(const HostLink &host)
    : m_host(host)
{
    connect(&m_scene, &MovieScene::frameDelivered, this, [this](const QList<QRect> &changed) {
        for (const QRect &rect : changed)
            m_host.blit(rect);
    });
    // An answer that comes within fetch() reaches load() through m_loadResult; a later one can
    // only report to the trace.
    connect(&m_source, &MovieSource::arrived, this,
            [this](const QByteArray &document, const QUrl &url) { m_loadResult = start(document, url); });
    connect(&m_source, &MovieSource::failed, this, &MoviePlayer::refuse);
}

MoviePlayer::~MoviePlayer()
{
    discardMovie();
}

void MoviePlayer::refuse(const QUrl &url, const QString &reason)
{
    m_loadResult = false;
    m_host.trace(QStringLiteral("kinemplay: cannot play %1: %2").arg(url.toDisplayString(), reason));
}

int MoviePlayer::load(const QString &location)
{
    // Assumed to play; refuse() called by the source or by start() while fetch() runs turns it
    // false.
    m_loadResult = true;
    m_source.fetch(location);
    return m_loadResult ? 0 : 1;
}

void MoviePlayer::discardMovie()
{
    // The root goes before the component and engine that made it, and the guards only after the
    // engine that uses them.
    delete m_root;
    m_component.reset();
    m_interface.reset();
    m_engine.reset();
    m_guards.reset();
    m_cursor = 0;
}

bool MoviePlayer::start(const QByteArray &document, const QUrl &url)
{
    // Checked before discardMovie(), so a document that is not QML leaves the current movie
    // playing.
    const QString reason = MovieSource::whyNotQml(document);
    if (!reason.isEmpty()) {
        refuse(url, reason);
        return false;
    }
    discardMovie();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->setOutputWarningsToStandardError(false);
    connect(m_engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        m_host.trace(QStringLiteral("kinemplay: ") + errorText(warnings));
    });
    // The host says what the movie may reach; it asks for nothing else.
    const std::optional<QByteArray> grants
        = m_host.callApp(InvokeCodec::request(QLatin1String(KinemoHost::ConfinementFunction), {}));
    // A host that does not answer grants nothing, which leaves the movie unconfined. The guards
    // are in place before the component loads its first file.
    m_guards
        = installConfinement(m_engine.get(), MovieConfinement::fromGrants(grants.value_or(QByteArray()), url), m_host);
    m_interface = std::make_unique<ExternalInterface>(m_host);
    m_interface->install(m_engine.get());
    m_component = std::make_unique<QQmlComponent>(m_engine.get());
    // A local movie is loaded by its path, so that Qt compiles it once and
    // then serves it from its cache until the file changes.
    if (url.isLocalFile())
        m_component->loadUrl(url);
    else
        m_component->setData(document, url);
    // Imports still coming from a server: load() already has true, so a later failure reaches only
    // the trace.
    if (m_component->isLoading()) {
        // Imports still on their way from the server.
        connect(m_component.get(), &QQmlComponent::statusChanged, this, [this, url](QQmlComponent::Status status) {
            // Other statuses, such as Loading, are ignored.
            if (status == QQmlComponent::Error)
                refuse(url, errorText(m_component->errors()));
            else if (status == QQmlComponent::Ready)
                createRoot();
        });
        return true;
    }
    if (m_component->isError()) {
        refuse(url, QStringLiteral("not a QML movie: ") + errorText(m_component->errors()));
        return false;
    }
    return createRoot();
}

bool MoviePlayer::createRoot()
{
    QObject *object = m_component->create(m_engine->rootContext());
    if (!object) {
        refuse(m_component->url(), errorText(m_component->errors()));
        return false;
    }
    auto *root = qobject_cast<QQuickItem *>(object);
    if (!root) {
        delete object;
        refuse(m_component->url(), QStringLiteral("the movie's root is not a visual item"));
        return false;
    }
    // The player, not the JavaScript collector, owns the root; discardMovie() deletes it.
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    m_root = root;
    root->setParentItem(m_scene.window()->contentItem());
    connect(root, &QQuickItem::widthChanged, this, &MoviePlayer::announceMovie);
    connect(root, &QQuickItem::heightChanged, this, &MoviePlayer::announceMovie);
    // A root with a colour property, such as a Rectangle, lends it to the scene and the host; any
    // other root gets white.
    const QVariant colour = root->property("color");
    const QColor background = colour.canConvert<QColor>() ? colour.value<QColor>() : QColor(Qt::white);
    m_scene.window()->setColor(background);
    m_host.setBackgroundColor(background);
    announceMovie();
    return true;
}

void MoviePlayer::announceMovie()
{
    // Sizes are rounded for the host: a width of 320.6 is announced as 321.
    if (m_root)
        m_host.announceMovieSize(qRound(m_root->width()), qRound(m_root->height()));
}

int MoviePlayer::setRenderTarget(const TZRRenderTarget *target)
{
    // Four bytes a pixel: a target 100 pixels wide needs at least 400 bytes a row, compared in 64
    // bits so a large width cannot overflow. A refused target leaves the scene without one, so
    // frames wait.
    if (!target || !target->bits || target->width <= 0 || target->height <= 0 || target->bitsPerPixel != 32
        || qint64(target->bytesPerRow) < qint64(target->width) * 4) {
        m_scene.clearTarget();
        return 1;
    }
    // A target with more pixels than the client area has units is drawn
    // finer, not larger.
    const QSize pixels(target->width, target->height);
    const QSize client = m_host.clientSize();
    // A 1600 by 1200 target over an 800 by 600 client area gives a ratio of 2 with the scene kept
    // at 800 by 600; only widths are compared, and an unknown client size gives a ratio of 1.
    const bool finer = client.width() > 0 && client.height() > 0 && pixels.width() > client.width();
    const qreal pixelRatio = finer ? qreal(pixels.width()) / client.width() : 1;
    m_scene.setTarget(static_cast<uchar *>(target->bits), pixels, target->bytesPerRow, pixelRatio,
                      finer ? client : pixels);
    return 0;
}

void MoviePlayer::releaseRenderTarget()
{
    m_scene.clearTarget();
}

void MoviePlayer::deliver(const TZRInputEvent &event)
{
    QQuickWindow *window = m_scene.window();
    // A host that reports only the loss of its focus shows by a press or a
    // key that its widget has the focus again.
    if (event.code != TZRInputEvent::MouseMove && event.code != TZRInputEvent::KeyUp)
        focusGained();
    m_input.deliver(window, event);
    // Read after the scene has handled the event, so a cursor the movie sets in answer shows at
    // once.
    if (event.code <= TZRInputEvent::MouseMove)
        updateCursor(QPointF(event.x, event.y));
}

void MoviePlayer::focusGained()
{
    if (m_focused)
        return;
    m_focused = true;
    m_scene.focusIn();
}

void MoviePlayer::focusLost()
{
    // Held keys and buttons are released even when the player already counts itself unfocused.
    m_input.releaseAll();
    if (!m_focused)
        return;
    m_focused = false;
    m_scene.focusOut();
}

// The innermost item under the point that takes text input.
QQuickItem *MoviePlayer::textFieldAt(QPointF scenePosition) const
{
    if (!m_root)
        return nullptr;
    QQuickItem *item = m_scene.window()->contentItem();
    QQuickItem *field = nullptr;
    while (item) {
        if (item->flags() & QQuickItem::ItemAcceptsInputMethod)
            field = item;
        const QPointF local = item->mapFromScene(scenePosition);
        // Each step goes to the child under the point, so the last item that takes input method
        // events is the innermost one.
        item = item->childAt(local.x(), local.y());
    }
    return field;
}

void MoviePlayer::updateCursor(QPointF scenePosition)
{
    int code = cursorCode(m_scene.window()->cursor().shape());
    // Text fields that set no cursor of their own still read as text.
    if (code == 0 && textFieldAt(scenePosition))
        code = 4;
    // The host hears only of changes; discardMovie() resets the code to 0.
    if (code == m_cursor)
        return;
    m_cursor = code;
    m_host.setCursor(code);
}

char *MoviePlayer::callMovie(const char *request)
{
    // Before any movie has started there is no interface to ask.
    if (!request || !m_interface)
        return nullptr;
    const std::optional<QByteArray> answer = m_interface->callMovie(QByteArray(request));
    // The answer is copied into memory from the host's side; no answer gives null.
    return answer ? m_host.hostCopy(*answer) : nullptr;
}
