/*
 * Sends made-up mouse events straight to PtLabel and LauncherStateButton. It checks which signals
 * fire, in what order and with what index, and how the button's Normal, Hover and Pressed states
 * and its width respond. In emitsSignalFamilies each connected slot appends its own number from 0
 * to 10, so a data row lists the expected emission order. The chrome images are loaded once into
 * the global gLauncherPixmaps, which state buttons draw from, and deleted after the last test.
 */
#include "settings/launcherfolders.h"
#include "ui/launcherpixmaps.h"
#include "ui/launcherstatebutton.h"

#include <QMouseEvent>
#include <QTest>

// The clickable label's signal families and the state button built on it.
class tst_PtLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void emitsSignalFamilies_data();
    void emitsSignalFamilies();
    void clickLeavesButtonPressed();
    void hoverNeedsAHoverImage();
    void textWidensTheButton();

private:
    void send(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers, QPoint position);
};

void tst_PtLabel::initTestCase()
{
    // The assets folder is set first so load reads its images from there.
    LauncherFolders::setAssetsFolder(ASSETS_COMMON);
    // release hands ownership to the raw global, which cleanupTestCase deletes.
    gLauncherPixmaps = LauncherPixmaps::load().release();
}

void tst_PtLabel::cleanupTestCase()
{
    delete gLauncherPixmaps;
    gLauncherPixmaps = nullptr;
}

void tst_PtLabel::send(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers modifiers, QPoint position)
{
    // sendEvent delivers at once, so every signal has fired when send returns; the global position
    // is mapped from the widget.
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

using Event = QEvent::Type;

void tst_PtLabel::emitsSignalFamilies_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("position");
    // Numbers: 0 to 2 are the three signalClicked overloads, 3 is signalRightClicked, 4 to 6 are
    // the signalMousePress overloads, 7 release, 8 move, 9 double click with an event and 10
    // double click with only an index.
    QTest::addColumn<QList<int>>("signals");
    const QPoint inside(5, 5);
    // x 500 lies outside the 100-wide label.
    const QPoint outside(500, 5);
    // A press with any button emits the three press overloads in order and no click yet.
    QTest::newRow("press") << int(Event::MouseButtonPress) << int(Qt::MiddleButton) << int(Qt::MiddleButton) << 0
                           << inside << QList<int>{4, 5, 6};
    // A left release inside gives the three click overloads, then the release signal.
    QTest::newRow("left release inside") << int(Event::MouseButtonRelease) << int(Qt::LeftButton) << 0 << 0 << inside
                                         << QList<int>{0, 1, 2, 7};
    QTest::newRow("right release inside")
        << int(Event::MouseButtonRelease) << int(Qt::RightButton) << 0 << 0 << inside << QList<int>{3, 7};
    QTest::newRow("middle release inside")
        << int(Event::MouseButtonRelease) << int(Qt::MiddleButton) << 0 << 0 << inside << QList<int>{7};
    // A release outside emits nothing at all, not even signalMouseRelease.
    QTest::newRow("release outside") << int(Event::MouseButtonRelease) << int(Qt::LeftButton) << 0 << 0 << outside
                                     << QList<int>{};
    // A move is reported only while the left button alone is held; with two buttons it is silent.
    QTest::newRow("move with left button")
        << int(Event::MouseMove) << int(Qt::NoButton) << int(Qt::LeftButton) << 0 << inside << QList<int>{8};
    QTest::newRow("move with two buttons") << int(Event::MouseMove) << int(Qt::NoButton)
                                           << int(Qt::LeftButton | Qt::RightButton) << 0 << inside << QList<int>{};
    // A plain left double click emits the index-only overload before the one with an event.
    QTest::newRow("double click") << int(Event::MouseButtonDblClick) << int(Qt::LeftButton) << int(Qt::LeftButton) << 0
                                  << inside << QList<int>{10, 9};
    // A control double click is reported as a press; shift and right double clicks emit nothing.
    QTest::newRow("control double click")
        << int(Event::MouseButtonDblClick) << int(Qt::LeftButton) << int(Qt::LeftButton) << int(Qt::ControlModifier)
        << inside << QList<int>{4, 5, 6};
    QTest::newRow("shift double click") << int(Event::MouseButtonDblClick) << int(Qt::LeftButton) << int(Qt::LeftButton)
                                        << int(Qt::ShiftModifier) << inside << QList<int>{};
    QTest::newRow("right double click") << int(Event::MouseButtonDblClick) << int(Qt::RightButton)
                                        << int(Qt::RightButton) << 0 << inside << QList<int>{};
}

void tst_PtLabel::emitsSignalFamilies()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(int, modifiers);
    QFETCH(QPoint, position);
    QFETCH(QList<int>, signals);

    // The label's index is 7, and every signal that carries an index must report it.
    PtLabel label(7);
    label.resize(100, 30);
    QList<int> emitted;
    QList<int> indices;
    // Each slot captures its number by value; the locals it captures by reference stay valid
    // because the label is destroyed before them at the end of the function, which drops these
    // connections.
    auto record = [&](int number) { return [&, number] { emitted.append(number); }; };
    auto recordIndex = [&](int number) {
        return [&, number](int idx) {
            emitted.append(number);
            indices.append(idx);
        };
    };
    connect(&label, qOverload<>(&PtLabel::signalClicked), this, record(0));
    connect(&label, qOverload<int>(&PtLabel::signalClicked), this, recordIndex(1));
    // A wrong sender pointer shows up as -2 in the comparison.
    connect(&label, qOverload<PtLabel *>(&PtLabel::signalClicked), this,
            [&](PtLabel *sender) { emitted.append(sender == &label ? 2 : -2); });
    connect(&label, &PtLabel::signalRightClicked, this, recordIndex(3));
    connect(&label, qOverload<>(&PtLabel::signalMousePress), this, record(4));
    connect(&label, qOverload<QMouseEvent *>(&PtLabel::signalMousePress), this, record(5));
    connect(&label, qOverload<int, QMouseEvent *>(&PtLabel::signalMousePress), this, [&](int idx, QMouseEvent *) {
        emitted.append(6);
        indices.append(idx);
    });
    connect(&label, &PtLabel::signalMouseRelease, this, [&](int idx, QMouseEvent *) {
        emitted.append(7);
        indices.append(idx);
    });
    connect(&label, &PtLabel::signalMouseMove, this, [&](int idx, QMouseEvent *) {
        emitted.append(8);
        indices.append(idx);
    });
    connect(&label, qOverload<int, QMouseEvent *>(&PtLabel::signalMouseDoubleClicked), this,
            [&](int idx, QMouseEvent *) {
                emitted.append(9);
                indices.append(idx);
            });
    connect(&label, qOverload<int>(&PtLabel::signalMouseDoubleClicked), this, recordIndex(10));

    send(&label, QEvent::Type(type), Qt::MouseButton(button), Qt::MouseButtons(buttons),
         Qt::KeyboardModifiers(modifiers), position);
    QCOMPARE(emitted, signals);
    // Rows with no index-carrying signal leave indices empty, and nothing is checked.
    for (int idx : indices)
        QCOMPARE(idx, 7);
}

void tst_PtLabel::clickLeavesButtonPressed()
{
    // A hover image is given, which turns mouse tracking on, so plain moves reach the button.
    LauncherStateButton button(nullptr, LauncherPixmaps::CloseNormal, LauncherPixmaps::ClosePressed,
                               LauncherPixmaps::CloseHover);
    QVERIFY(button.hasMouseTracking());
    int clicks = 0;
    connect(&button, qOverload<>(&PtLabel::signalClicked), this, [&] { ++clicks; });
    const QPoint inside(3, 3);
    send(&button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {}, inside);
    QCOMPARE(button.state(), LauncherStateButton::Hover);
    send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, inside);
    QCOMPARE(button.state(), LauncherStateButton::Pressed);
    // After a click inside, the button stays Pressed, and a further move inside keeps it so; only
    // a move outside, to (-5, 3), returns it to Normal.
    send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, inside);
    QCOMPARE(clicks, 1);
    QCOMPARE(button.state(), LauncherStateButton::Pressed);
    send(&button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {}, inside);
    QCOMPARE(button.state(), LauncherStateButton::Pressed);
    send(&button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {}, QPoint(-5, 3));
    QCOMPARE(button.state(), LauncherStateButton::Normal);

    // A release outside is no click.
    send(&button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {}, inside);
    // (100, 100) is outside the button, so the press and release count as no click.
    send(&button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {}, QPoint(100, 100));
    QCOMPARE(clicks, 1);
}

void tst_PtLabel::hoverNeedsAHoverImage()
{
    // -1 for the hover image leaves hover and mouse tracking off, so moves and setHover change
    // nothing while setPressed and setNormal still work.
    LauncherStateButton button(nullptr, LauncherPixmaps::CloseNormal, LauncherPixmaps::ClosePressed, -1);
    QVERIFY(!button.hoverEnabled());
    QVERIFY(!button.hasMouseTracking());
    send(&button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {}, QPoint(3, 3));
    QCOMPARE(button.state(), LauncherStateButton::Normal);
    button.setHover(); // asked for explicitly, still nothing to show
    QCOMPARE(button.state(), LauncherStateButton::Normal);
    button.setPressed();
    QCOMPARE(button.state(), LauncherStateButton::Pressed);
    button.setNormal();
    QCOMPARE(button.state(), LauncherStateButton::Normal);
}

void tst_PtLabel::textWidensTheButton()
{
    LauncherStateButton button(nullptr, LauncherPixmaps::DropDownNormal, LauncherPixmaps::DropDownPressed,
                               LauncherPixmaps::DropDownHover);
    const int imageWidth = gLauncherPixmaps->image(LauncherPixmaps::DropDownNormal).width();
    QCOMPARE(button.width(), imageWidth);
    button.setText("More");
    // The width grows by the text's advance plus 5 pixels: a 20-wide image and "More" at 30 pixels
    // give 55. Clearing the text restores the image width.
    QCOMPARE(button.width(), imageWidth + button.fontMetrics().horizontalAdvance("More") + 5);
    button.setText(QString());
    QCOMPARE(button.width(), imageWidth);
}

QTEST_MAIN(tst_PtLabel)
#include "tst_ptlabel.moc"
