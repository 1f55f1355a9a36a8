#pragma once

#include "suitejournal.h"
#include "suiterole.h"

#include <QJSEngine>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

class QLabel;
class QWidget;

namespace ScObjects {
class ConfluoContext;
}

// A stand-in for one application of the suite (the Editor, the Organizer,
// the sync agent or the video product): it joins messaging under its
// specifier, evaluates every received body in its own script engine,
// journals what it received, reports its start-up to the launcher and
// shows a small window with its role and last request.
class SuiteApp : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QStringList arguments; // the process's, program first
        QString launcherSpecifier = QStringLiteral("zavlauncher-9.0");
        int stepDelayMs = 0;
    };

    explicit SuiteApp(const Options &options);
    ~SuiteApp() override;

    // False when messaging could not be joined.
    bool start();

    // Called by the script functions the launcher's scripts use.
    Q_INVOKABLE QString request(const QString &function, const QVariantList &arguments);

private:
    void handleMessage(const QByteArray &type, const QByteArray &sender, quint32 serial, const QByteArray &body,
                       QString *result, bool *failed);
    void reportStartUp();
    void notifyLauncher(const QString &text);
    void bringToFront(const QByteArray &activationToken);

    Options m_options;
    QString m_specifier;
    SuiteRole m_role;
    std::unique_ptr<SuiteJournal> m_journal;
    std::shared_ptr<ScObjects::ConfluoContext> m_context;
    QJSEngine m_engine;
    QTimer m_pumpTimer;
    std::unique_ptr<QWidget> m_window;
    QLabel *m_lastRequest = nullptr;
    QStringList m_reports;
};
