/*
 * Checks the painted dialog frame from outside: which pieces a set of options builds, how they are
 * laid out, and which signals moves, resizes and mouse events on the frame produce. It also covers
 * how the title bar follows window activation and what maximizing does to the window mask. The
 * frame pieces are found with findChild by object name, so the names used here must match those
 * the dialog gives its pieces.
 */
#include "ui/launcherstatebutton.h"
#include "ui/ptcustomdialog.h"
#include "ui/ptcustomwidgetbase.h"
#include "ui/titlewidget.h"
#include "uitestsupport.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Registers the options flag type so it can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(PtCustomDialog::Options)

// The painted dialog frame: how it is assembled and what its events do.
class tst_CustomDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assemblesTheFrame_data();
    void assemblesTheFrame();
    void reportsMovesAndResizes_data();
    void reportsMovesAndResizes();
    void forwardsFrameMouse_data();
    void forwardsFrameMouse();
    void reportsTitleBarDoubleClick();
    void titleFollowsActivation();
    void maximizesAndRestores();

private:
    ChromeImages m_images;
};

namespace {

// Sends a synchronous mouse event at local (2, 2) with the matching global position, so any signal
// has already arrived when the call returns.
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPoint position(2, 2);
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, {});
    QApplication::sendEvent(widget, &event);
}

QList<SideWidget *> sideWidgets(const QDialog &dialog)
{
    return dialog.findChildren<SideWidget *>("sideWidget");
}

} // namespace

void tst_CustomDialog::assemblesTheFrame_data()
{
    QTest::addColumn<PtCustomDialog::Options>("options");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("painted");
    QTest::addColumn<bool>("closeButton");
    QTest::addColumn<bool>("deleteOnClose");
    // The native frame builds none of the painted pieces, not even the close button, while
    // HideCloseButton drops only the button.
    QTest::newRow("painted, modal") << PtCustomDialog::Options(PtCustomDialog::NoOption) << true << true << true
                                    << false;
    QTest::newRow("painted, modeless") << PtCustomDialog::Options(PtCustomDialog::NoOption) << false << true << true
                                       << false;
    QTest::newRow("no close button") << PtCustomDialog::Options(PtCustomDialog::HideCloseButton) << true << true
                                     << false << false;
    QTest::newRow("delete on close") << PtCustomDialog::Options(PtCustomDialog::DeleteOnClose) << true << true << true
                                     << true;
    QTest::newRow("native frame") << PtCustomDialog::Options(PtCustomDialog::NativeFrame) << true << false << false
                                  << false;
}

void tst_CustomDialog::assemblesTheFrame()
{
    QFETCH(PtCustomDialog::Options, options);
    QFETCH(bool, modal);
    QFETCH(bool, painted);
    QFETCH(bool, closeButton);
    QFETCH(bool, deleteOnClose);

    // A QPointer turns null when delete-on-close removes the dialog, so the deletion can be
    // observed and the guard's delete then does nothing.
    QPointer<PtCustomDialog> owned
        = new PtCustomDialog(nullptr, "someDialog", modal ? PtCustomDialog::Modal : PtCustomDialog::Modeless, options);
    auto cleanup = qScopeGuard([&] { delete owned; });
    PtCustomDialog &dialog = *owned;
    QCOMPARE(dialog.objectName(), QString("someDialog"));
    QCOMPARE(dialog.isModal(), modal);
    QCOMPARE(dialog.testAttribute(Qt::WA_DeleteOnClose), deleteOnClose);
    QCOMPARE(bool(dialog.windowFlags() & Qt::FramelessWindowHint), painted);
    QCOMPARE(dialog.windowTitle(), QString("Velmor Ombrex Dravia 9"));
    QCOMPARE(dialog.palette().color(QPalette::Window), QColor(110, 110, 110));
    QCOMPARE(dialog.contentWidget()->palette().color(QPalette::WindowText), QColor(255, 255, 255));

    QCOMPARE(dialog.titleWidget() != nullptr, painted);
    QCOMPARE(sideWidgets(dialog).size(), painted ? 2 : 0);
    QCOMPARE(dialog.findChildren<BottomWidget *>("bottomWidget").size(), painted ? 1 : 0);
    auto *button = dialog.findChild<LauncherStateButton *>("mainwindow.closebutton");
    QCOMPARE(button != nullptr, closeButton);
    if (!painted)
        return;
    QCOMPARE(dialog.titleWidget()->objectName(), QString("dialog.title.widget"));

    // Title bar on top, the content between the side strips, the bottom strip last.
    dialog.contentWidget()->setMinimumSize(200, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect content = dialog.contentWidget()->geometry();
    const QRect title = dialog.titleWidget()->geometry();
    const QRect bottom = dialog.bottomWidget()->geometry();
    QCOMPARE(title.top(), 0);
    QCOMPARE(title.width(), dialog.width());
    // QRect::bottom() is the last row, hence the + 1: each piece must start right after the
    // previous one ends, with no gap and no overlap.
    QCOMPARE(content.top(), title.bottom() + 1);
    QCOMPARE(bottom.top(), content.bottom() + 1);
    QCOMPARE(bottom.bottom(), dialog.height() - 1);
    QList<SideWidget *> sides = sideWidgets(dialog);
    // The order of findChildren is not tied to position, so the strips are sorted by x to tell the
    // left one from the right one.
    std::sort(sides.begin(), sides.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    QCOMPARE(sides[0]->geometry().left(), 0);
    QCOMPARE(content.left(), sides[0]->geometry().right() + 1);
    QCOMPARE(sides[1]->geometry().left(), content.right() + 1);
    QCOMPARE(sides[1]->geometry().right(), dialog.width() - 1);

    if (!closeButton)
        return;
    QTest::mouseClick(button, Qt::LeftButton);
    if (deleteOnClose) {
        // Delete-on-close goes through the event loop, so the test waits for the pointer to clear.
        QTRY_VERIFY(owned.isNull());
        return;
    }
    QVERIFY(!dialog.isVisible());
    // Closing with the title bar's button counts as a rejection.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_CustomDialog::reportsMovesAndResizes_data()
{
    QTest::addColumn<PtCustomDialog::Options>("options");
    QTest::addColumn<bool>("reported");
    QTest::newRow("painted frame") << PtCustomDialog::Options(PtCustomDialog::NoOption) << true;
    QTest::newRow("native frame") << PtCustomDialog::Options(PtCustomDialog::NativeFrame) << false;
}

void tst_CustomDialog::reportsMovesAndResizes()
{
    QFETCH(PtCustomDialog::Options, options);
    QFETCH(bool, reported);
    PtCustomDialog dialog(nullptr, "someDialog", PtCustomDialog::Modeless, options);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy moved(&dialog, &PtCustomDialog::signalMoved);
    QSignalSpy resized(&dialog, &PtCustomDialog::signalResized);

    dialog.move(dialog.pos() + QPoint(30, 20));
    // QTRY waits because the window system applies the move asynchronously; a move alone must not
    // be reported as a resize.
    QTRY_COMPARE(moved.isEmpty(), !reported);
    QVERIFY(resized.isEmpty());
    dialog.resize(340, 220);
    QTRY_COMPARE(resized.isEmpty(), !reported);
}

void tst_CustomDialog::forwardsFrameMouse_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("forwarded");
    QTest::newRow("title bar") << "dialog.title.widget" << true;
    QTest::newRow("side strip") << "sideWidget" << true;
    QTest::newRow("bottom strip") << "bottomWidget" << true;
    // Same piece as the row above but without ForwardFrameMouse, so neither signal may appear.
    QTest::newRow("not asked for") << "bottomWidget" << false;
}

void tst_CustomDialog::forwardsFrameMouse()
{
    QFETCH(QString, piece);
    QFETCH(bool, forwarded);
    PtCustomDialog dialog(nullptr, "someDialog", PtCustomDialog::Modeless,
                          forwarded ? PtCustomDialog::ForwardFrameMouse : PtCustomDialog::NoOption);
    QSignalSpy down(&dialog, &PtCustomDialog::signalMouseDown);
    QSignalSpy up(&dialog, &PtCustomDialog::signalMouseUp);
    QWidget *target = dialog.findChild<PtCustomWidgetBase *>(piece);
    QVERIFY(target);

    // The right button is used on purpose; the press emits only signalMouseDown, and the release
    // then adds signalMouseUp.
    sendMouse(target, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    QCOMPARE(down.size(), forwarded ? 1 : 0);
    QCOMPARE(up.size(), 0);
    sendMouse(target, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    QCOMPARE(down.size(), forwarded ? 1 : 0);
    QCOMPARE(up.size(), forwarded ? 1 : 0);
}

void tst_CustomDialog::reportsTitleBarDoubleClick()
{
    PtCustomDialog dialog(nullptr, "someDialog", PtCustomDialog::Modeless, PtCustomDialog::NoOption);
    QSignalSpy doubleClicked(&dialog, &PtCustomDialog::signalTitleBarDoubleClicked);
    // A double click on the content is ignored; only one on the title bar emits the signal.
    sendMouse(dialog.contentWidget(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(doubleClicked.size(), 0);
    sendMouse(dialog.titleWidget(), QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(doubleClicked.size(), 1);
}

void tst_CustomDialog::titleFollowsActivation()
{
    PtCustomDialog first(nullptr, "first", PtCustomDialog::Modeless, PtCustomDialog::NoOption);
    PtCustomDialog second(nullptr, "second", PtCustomDialog::Modeless, PtCustomDialog::NoOption);
    first.show();
    first.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first));
    QVERIFY(first.titleWidget()->isActive());

    second.show();
    second.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    // Activation changes arrive as events, so the earlier window's title is polled until it turns
    // inactive.
    QTRY_VERIFY(!first.titleWidget()->isActive());
    QVERIFY(second.titleWidget()->isActive());

    first.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&first));
    QTRY_VERIFY(first.titleWidget()->isActive());
    QTRY_VERIFY(!second.titleWidget()->isActive());
}

void tst_CustomDialog::maximizesAndRestores()
{
    PtCustomDialog dialog(nullptr, "someDialog", PtCustomDialog::Modeless, PtCustomDialog::NoOption);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A mask is set first so that the next check can show maximizing clears it.
    dialog.setMask(QRegion(0, 0, 100, 100));
    dialog.maximize();
    QVERIFY(dialog.isMaximized());
    QVERIFY(dialog.mask().isEmpty());
    dialog.restore();
    QVERIFY(!dialog.isMaximized());
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(tst_CustomDialog)
#include "tst_customdialog.moc"
