#include "platform/windowpublisher.h"

#include <QTest>
#include <QWidget>

using Platform::WindowPublisher;

class tst_WindowPublisher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Another start of the launcher asks for its window: a minimised one is
    // restored, but one that the application hid stays hidden, and the
    // window the user works in comes forward instead.
    void bringingForwardRespectsAHiddenWindow()
    {
        QWidget welcome;
        welcome.resize(200, 100);
        welcome.showMinimized();
        QVERIFY(QTest::qWaitForWindowExposed(&welcome) || welcome.isVisible());
        WindowPublisher::bringForward(&welcome);
        QVERIFY(!welcome.isMinimized());
        QVERIFY(welcome.isVisible());

        QWidget upgrade;
        upgrade.resize(200, 100);
        upgrade.show();
        welcome.hide();
        WindowPublisher::bringForward(&welcome);
        QVERIFY(!welcome.isVisible());
        QVERIFY(upgrade.isVisible());

        upgrade.close();
        WindowPublisher::bringForward(&welcome); // nothing to bring
        QVERIFY(!welcome.isVisible());
    }
};

QTEST_MAIN(tst_WindowPublisher)
#include "tst_windowpublisher.moc"
