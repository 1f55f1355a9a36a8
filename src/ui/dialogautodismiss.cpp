/*
 * Closes modal dialogs automatically for unattended runs. When the environment variable is set, a
 * timer owned by the application polls the active modal widget every 100 ms. The first visible
 * QDialog it finds is logged with its title and text, then rejected.
 */
#include "ui/dialogautodismiss.h"

#include "ui/uilogging_p.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

void InstallDialogAutoDismiss()
{
    // Unset and set-but-empty both count as off, so no timer is made.
    if (qEnvironmentVariableIsEmpty("DRAVIA_AUTO_DISMISS_DIALOGS"))
        return;
    // Parented to the application, so the timer lives until the application object is destroyed.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [] {
        // Modal widgets that are not QDialogs are left open.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        const auto *box = qobject_cast<QMessageBox *>(dialog);
        qCInfo(lcUi).noquote()
            << QStringLiteral("dialog: %1: %2").arg(dialog->windowTitle(), box ? box->text() : dialog->objectName());
        // reject() ends exec() with the rejected result, as closing without an answer would.
        dialog->reject();
    });
    timer->start(100);
}
