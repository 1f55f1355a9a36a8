#pragma once

#include <QString>
#include <QWidget>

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

    // The movie; the only widget of the window.
    QtKinemoPlayer *player = nullptr;
    // The product to upgrade to; empty for a plain account upgrade.
    QString productOID;
    // The loader's workflow; set by whoever creates the window.
    int workflowType = 0;
};
