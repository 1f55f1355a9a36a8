#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QtKinemoPlayer;

// The upgrade-account window: a top-level window of its own, though its Qt
// parent is the WelcomeWidget, that plays the commerce server's loader
// movie. The loader reports to the WelcomeWidget ("RemoteSWFInitialized",
// "ShowMe", "DoneWithUpgrade"); once it is initialised it is sent the
// account through sendAccountInfo(). Escape closes the window without
// telling the Welcome movie.
class KelvoCheckoutSwfPlayer : public QWidget
{
    Q_OBJECT
public:
    // Loads the loader movie and shows the window at once. `parent` is the
    // WelcomeWidget, which receives the loader's calls.
    explicit KelvoCheckoutSwfPlayer(const QString &productOID, QWidget *parent);

    // The loader movie's address on the commerce content server.
    static QString loaderAddress();

    // Sends the loader the account server, the client identifier, the user
    // and the tickets.
    void sendAccountInfo();

    // How long the loader may take to report in; past that the window says
    // that the server cannot be reached, instead of staying blank.
    static constexpr int loaderBoundMs = 8000;
    // The message shown then; null while the loader may still come.
    QLabel *unreachableMessage() const { return unreachable; }

    // The movie; the only widget of the window.
    QtKinemoPlayer *player = nullptr;
    // The product to upgrade to; empty for a plain account upgrade.
    QString productOID;
    // The loader's workflow; set by whoever creates the window.
    int workflowType = 0;

private:
    void showUnreachable();

    bool loaderReported = false;
    QLabel *unreachable = nullptr;
};
