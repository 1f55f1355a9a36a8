/*
 * Runs QtKinemoPlayer against the recording runtime in fakeruntime/. The player loads it by the
 * path in the runtime environment variable, and FakeRuntime reaches the same loaded copy. Tests
 * read the runtime's call log and the last record, target and text it saw, and call host service
 * entries directly from the services table, as a runtime would. They cover initialisation, answers
 * for missing records, the bottom-up render target and blits, repaint requests, path conversion,
 * movie size, movie calls, input, cursor and background, and destruction. The runtime's state,
 * including its single successful initialisation, carries over from test to test.
 */
#include "fakeruntime.h"
#include "player/bottomupbitmap.h"
#include "player/qtkinemoplayer.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

// A player that records the regions it paints.
class PaintRecordingPlayer : public QtKinemoPlayer
{
public:
    // The region of each paint event, in order; it is cleared just before the repaint under test.
    QList<QRegion> painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted.append(event->region());
        QtKinemoPlayer::paintEvent(event);
    }
};

} // namespace

// The host side against a recording runtime: loading and initialising it,
// the host services, the render target and the blits, input records and
// the calls into the movie.
class tst_KinemoPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsRuntimeOnceAndRetriesUntilInitialised();
    void hostServicesAnswerForMissingPlayers_data();
    void hostServicesAnswerForMissingPlayers();
    void handsOverRenderTarget();
    void blitAcceptsOnlyRectanglesInside_data();
    void blitAcceptsOnlyRectanglesInside();
    void blitCopiesBottomUpRows();
    void repaintsOnlyRectanglesInside_data();
    void repaintsOnlyRectanglesInside();
    void pathSeparators_data();
    void pathSeparators();
    void movieSizeIsInvalidUntilAnnounced();
    void callFunctionPassesRequestAndAnswer_data();
    void callFunctionPassesRequestAndAnswer();
    void inputBecomesEventRecords();
    void cursorAndBackgroundFromRuntime();
    void destroysPlayerOnce();

private:
    FakeRuntime fake;
};

void tst_KinemoPlayer::loadsRuntimeOnceAndRetriesUntilInitialised()
{
    // With no runtime at that path the player has no record. loadMovie answers 2, callFunction
    // returns an empty string and the movie size stays invalid.
    qputenv("DRAVIA_PLAYER_RUNTIME", "/nonexistent/libkinemplay.so");
    {
        QtKinemoPlayer missing;
        QVERIFY(!missing.hasPlayer());
        QCOMPARE(missing.loadMovie(0, "/a.swf", 1), 2);
        QCOMPARE(missing.callFunction("f", nullptr), QString());
        QCOMPARE(missing.movieSize(), QSize(-1, -1));
    }
    qputenv("DRAVIA_PLAYER_RUNTIME", FAKE_RUNTIME);
    // With the failure flag set, initialisation is tried and fails, so this player also has no
    // record.
    qputenv("FAKE_RUNTIME_FAIL", "1");
    {
        QtKinemoPlayer failing;
        QVERIFY(!failing.hasPlayer());
    }
    // Loading only gives the test a handle on the copy the player already loaded. The log holds
    // just the failed attempt's "initialize".
    QVERIFY(fake.library.load());
    QCOMPARE(fake.calls(), QStringList{"initialize"});
    fake.calls().clear();
    qunsetenv("FAKE_RUNTIME_FAIL");

    // With the flag gone, the first player tries initialisation again and succeeds, and startup
    // follows once. Each player then registers, binds its instance and sets mode 3.
    QtKinemoPlayer first;
    QtKinemoPlayer second;
    QVERIFY(first.hasPlayer() && second.hasPlayer());
    QCOMPARE(fake.calls(),
             (QStringList{"initialize", "startup", "register", "bind", "mode 3", "register", "bind", "mode 3"}));
    // A player with a runtime answers 0 to setPlayerMode.
    QCOMPARE(first.setPlayerMode(3), 0);
}

void tst_KinemoPlayer::hostServicesAnswerForMissingPlayers_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("nullRecord");
    QTest::addColumn<int>("noOwner");
    // Each row gives an entry index and the answers expected for a null record and for a record no
    // player owns. Action entries answer 2 and 4, the unsupported ones from 14 to 20 included, and
    // query entries answer 0 for both.
    for (int entry : {3, 4, 5, 6, 7, 8, 11, 12, 23})
        QTest::addRow("entry %d", entry) << entry << 2 << 4;
    for (int entry = 14; entry <= 20; ++entry)
        QTest::addRow("unsupported %d", entry) << entry << 2 << 4;
    for (int entry : {9, 10, 13, 21, 24, 25})
        QTest::addRow("query %d", entry) << entry << 0 << 0;
}

void tst_KinemoPlayer::hostServicesAnswerForMissingPlayers()
{
    QFETCH(int, entry);
    QFETCH(int, nullRecord);
    QFETCH(int, noOwner);
    QtKinemoPlayer player;
    QVERIFY(fake.host()->entries[entry]);
    // Every entry takes at most four words after the record; unused ones
    // are harmless with the caller cleaning up.
    using Generic = TZRWord (*)(TZRPlayerRecord *, TZRWord, TZRWord, TZRWord, TZRWord);
    auto call = fake.hostEntry<Generic>(entry);
    // A record not registered by any player, used to get the no-owner answer.
    TZRPlayerRecord orphan{0, nullptr};
    TZRWord out = 5;
    // Entry 24 gets a pointer it can write through, so it receives the address of out instead of
    // zero.
    const TZRWord argument = entry == 24 ? TZRWord(&out) : 0;
    QCOMPARE(int(call(nullptr, argument, 0, 0, 0)), nullRecord);
    QCOMPARE(int(call(&orphan, argument, 0, 0, 0)), noOwner);
    // With the real record, entries 14 to 20 answer 0 instead of an error.
    if (entry >= 14 && entry <= 20)
        QCOMPARE(int(call(fake.lastRecord(), 0, 0, 0, 0)), 0);
}

void tst_KinemoPlayer::handsOverRenderTarget()
{
    QtKinemoPlayer player;
    // Clearing first leaves only what showing the widget causes in the log.
    fake.calls().clear();
    player.resize(10, 7);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    const TZRRenderTarget &target = fake.lastTarget();
    QCOMPARE(target.width, 10);
    QCOMPARE(target.height, 7);
    QCOMPARE(target.bitsPerPixel, 32);
    // 40 bytes per row is 10 pixels of 32 bits with no padding; the later 3-pixel-wide target
    // gives 12.
    QCOMPARE(target.bytesPerRow, 40);
    QCOMPARE(int(target.flag), 1);
    QCOMPARE(int(target.format), 7);
    QVERIFY(target.bits);
    // The old target is released before the new one is set, even on the first show.
    QCOMPARE(fake.calls(), (QStringList{"release", "target 10x7"}));
    player.resize(10, 7);
    // Resizing to the same size hands over no new target.
    QCOMPARE(fake.calls().size(), 2);
    player.resize(3, 5);
    // QTRY_COMPARE keeps processing events until the second release and the new target appear in
    // the log.
    QTRY_COMPARE(fake.calls().mid(2), (QStringList{"release", "target 3x5"}));
    QCOMPARE(fake.lastTarget().bytesPerRow, 12);
}

void tst_KinemoPlayer::blitAcceptsOnlyRectanglesInside_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("result");
    // A rectangle is accepted (0) while x + width stays within 20 and y + height within 10.
    // Touching an edge is allowed; one pixel past it is rejected (1).
    QTest::newRow("whole widget") << QRect(0, 0, 20, 10) << 0;
    QTest::newRow("touches right edge") << QRect(15, 2, 5, 3) << 0;
    QTest::newRow("touches bottom edge") << QRect(2, 7, 3, 3) << 0;
    QTest::newRow("one past right") << QRect(15, 2, 6, 3) << 1;
    QTest::newRow("one past bottom") << QRect(2, 7, 3, 4) << 1;
    // An empty rectangle is accepted, but a negative position or size is rejected.
    QTest::newRow("empty") << QRect(5, 5, 0, 0) << 0;
    QTest::newRow("negative x") << QRect(-1, 0, 2, 2) << 1;
    QTest::newRow("negative height") << QRect(0, 5, 2, -3) << 1;
    // Here x + width overflows an int, and the row expects the rectangle to be rejected.
    QTest::newRow("overflowing width") << QRect(10, 0, INT_MAX, 1) << 1;
}

void tst_KinemoPlayer::blitAcceptsOnlyRectanglesInside()
{
    QFETCH(QRect, rect);
    QFETCH(int, result);
    QtKinemoPlayer player;
    player.resize(20, 10);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    auto blit = fake.hostEntry<KinemoHost::RectFn>(KinemoHost::BlitRect);
    QCOMPARE(blit(fake.lastRecord(), rect.x(), rect.y(), rect.width(), rect.height()), result);
}

void tst_KinemoPlayer::blitCopiesBottomUpRows()
{
    QtKinemoPlayer player;
    // The black background gives every pixel outside the blit a known colour to compare against.
    player.setBackgroundColor(0, 0, 0);
    player.resize(8, 6);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    const TZRRenderTarget &target = fake.lastTarget();
    // Row r from the top is stored at row (height - 1 - r) in memory.
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<quint32 *>(static_cast<uchar *>(target.bits)
                                           + (target.height - 1 - y) * target.bytesPerRow)
            + x;
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            *pixel(x, y) = 0xff000000u | quint32(x * 30) << 16 | quint32(y * 40) << 8;
    auto blit = fake.hostEntry<KinemoHost::RectFn>(KinemoHost::BlitRect);
    // Blits the 3 by 4 rectangle at (2, 1). Only those pixels reach the screen, each read from its
    // bottom-up row.
    QCOMPARE(blit(fake.lastRecord(), 2, 1, 3, 4), 0);
    const QImage shown = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = QRect(2, 1, 3, 4).contains(x, y);
            const QRgb expected = inside ? *pixel(x, y) : qRgb(0, 0, 0);
            QVERIFY2(shown.pixel(x, y) == expected, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void tst_KinemoPlayer::repaintsOnlyRectanglesInside_data()
{
    // The runtime passes top, left, bottom, right; bottom and right are
    // just outside. An empty `painted` means nothing is repainted.
    QTest::addColumn<QList<int>>("edges");
    QTest::addColumn<QRect>("painted");
    QTest::newRow("whole widget") << QList<int>{0, 0, 10, 20} << QRect(0, 0, 20, 10);
    // Edges 2, 3, 7, 8 mean top, left, bottom and right. That gives x 3, y 2, width 8 − 3 = 5 and
    // height 7 − 2 = 5.
    QTest::newRow("inside") << QList<int>{2, 3, 7, 8} << QRect(3, 2, 5, 5);
    QTest::newRow("touches bottom right") << QList<int>{6, 15, 10, 20} << QRect(15, 6, 5, 4);
    QTest::newRow("one pixel") << QList<int>{9, 19, 10, 20} << QRect(19, 9, 1, 1);
    // Equal edges give an empty area. Edges past 20 by 10, negative edges, or a bottom or right
    // before its top or left cause no repaint.
    QTest::newRow("empty") << QList<int>{5, 5, 5, 5} << QRect();
    QTest::newRow("one past right") << QList<int>{0, 0, 10, 21} << QRect();
    QTest::newRow("one past bottom") << QList<int>{0, 0, 11, 20} << QRect();
    QTest::newRow("negative top") << QList<int>{-1, 0, 5, 5} << QRect();
    QTest::newRow("negative left") << QList<int>{0, -3, 5, 5} << QRect();
    QTest::newRow("negative width") << QList<int>{0, 10, 5, 4} << QRect();
    QTest::newRow("negative height") << QList<int>{5, 0, 2, 5} << QRect();
    // Width and height from these edges would overflow, and the row expects nothing to be
    // repainted.
    QTest::newRow("overflowing") << QList<int>{INT_MIN, INT_MIN, INT_MAX, INT_MAX} << QRect();
}

void tst_KinemoPlayer::repaintsOnlyRectanglesInside()
{
    QFETCH(QList<int>, edges);
    QFETCH(QRect, painted);
    PaintRecordingPlayer player;
    auto repaint = fake.hostEntry<KinemoHost::RectFn>(KinemoHost::RepaintRect);
    // Hidden, the widget paints nothing, whatever it is asked.
    QCOMPARE(repaint(fake.lastRecord(), edges[0], edges[1], edges[2], edges[3]), 0);
    player.resize(20, 10);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    // Paints what is still pending, so that only the request is painted next.
    player.repaint();
    player.painted.clear();
    // The repaint entry answers 0 whether or not anything was painted.
    QCOMPARE(repaint(fake.lastRecord(), edges[0], edges[1], edges[2], edges[3]), 0);
    // Checked straight away, so an accepted request is painted at once, as one region equal to the
    // rectangle.
    QCOMPARE(player.painted, painted.isEmpty() ? QList<QRegion>() : QList<QRegion>{QRegion(painted)});
}

void tst_KinemoPlayer::pathSeparators_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reaches");
    // Local paths reach the runtime with backslashes, drive letters included. http and https
    // locations, in either case, pass unchanged.
    QTest::newRow("local") << "/opt/dravia/Required/Movie.swf" << QByteArray("\\opt\\dravia\\Required\\Movie.swf");
    QTest::newRow("drive letter") << "C:/Movies/a.swf" << QByteArray("C:\\Movies\\a.swf");
    QTest::newRow("http") << "http://host/a/b.swf" << QByteArray("http://host/a/b.swf");
    QTest::newRow("https upper case") << "HTTPS://host/a/b.swf" << QByteArray("HTTPS://host/a/b.swf");
}

void tst_KinemoPlayer::pathSeparators()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, reaches);
    QtKinemoPlayer player;
    // 7 is what the runtime returns, so the player hands loadMovie's result back unchanged. The 0
    // and 1 reach the runtime as the two logged words.
    QCOMPARE(player.loadMovie(0, path, 1), 7);
    QCOMPARE(fake.lastText(), reaches);
    QCOMPARE(fake.calls().last(), QStringLiteral("load 0 1"));
}

void tst_KinemoPlayer::movieSizeIsInvalidUntilAnnounced()
{
    QtKinemoPlayer player;
    player.resize(50, 40);
    QVERIFY(!player.movieSize().isValid());
    // movieWidth stays 0 until the runtime announces a size, whatever size the widget has.
    QCOMPARE(player.movieWidth, 0u);
    auto announce = fake.hostEntry<KinemoHost::SizeFn>(KinemoHost::MovieSizeChanged);
    // The first announcement answers 1 and a later one answers 0; both update the size.
    QCOMPARE(announce(fake.lastRecord(), 300, 200), 1);
    QCOMPARE(player.movieSize(), QSize(300, 200));
    QCOMPARE(player.movieWidth, 300u);
    QCOMPARE(announce(fake.lastRecord(), 50, 10), 0);
    QCOMPARE(player.movieSize(), QSize(50, 10));
}

void tst_KinemoPlayer::callFunctionPassesRequestAndAnswer_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("nullArgs");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("null arguments, null answer")
        << QVariantList() << true << QByteArray()
        << QByteArray("<invoke name=\"f\" returntype=\"javascript\"><arguments></arguments></invoke>");
    QTest::newRow("arguments and answer")
        << QVariantList{1, QStringLiteral("é")} << false << QByteArray("<string>ö</string>")
        << QByteArray("<invoke name=\"f\" returntype=\"javascript\"><arguments><number>1</number>"
                      "<string><![CDATA[é]]></string></arguments></invoke>");
}

void tst_KinemoPlayer::callFunctionPassesRequestAndAnswer()
{
    QFETCH(QVariantList, args);
    QFETCH(bool, nullArgs);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, request);
    QtKinemoPlayer player;
    // A null answer makes the runtime return a null result, which callFunction turns into an empty
    // string.
    fake.setAnswer(answer.isNull() ? nullptr : answer.constData());
    // The answer is read as UTF-8, and the request reaches the runtime as UTF-8 too, as the é row
    // shows.
    QCOMPARE(player.callFunction("f", nullArgs ? nullptr : &args), QString::fromUtf8(answer));
    QCOMPARE(fake.lastText(), request);
    // The answer stays in the runtime between tests, so it is reset here.
    fake.setAnswer(nullptr);
}

void tst_KinemoPlayer::inputBecomesEventRecords()
{
    QtKinemoPlayer player;
    player.resize(40, 40);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    fake.calls().clear();
    // The mouse press and release reach the runtime as codes 0 and 1 with their widget
    // coordinates.
    QTest::mousePress(&player, Qt::RightButton, {}, QPoint(3, 4));
    QTest::mouseRelease(&player, Qt::RightButton, {}, QPoint(5, 6));
    QTest::keyClick(&player, Qt::Key_A);
    QTest::keyClick(&player, Qt::Key_Left);
    QTest::keyClick(&player, Qt::Key_Tab);
    QTest::keyClick(&player, Qt::Key_5, Qt::KeypadModifier);
    // Codes 5 and 6 bracket each key with the same key value. For keys that type a character, 7
    // carries that character in between: A gives 65, then 97. Left types nothing. Keypad 5 gives
    // 101 around 53.
    QCOMPARE(fake.calls(),
             (QStringList{"event 0 3 4", "event 1 5 6", "event 5 65 0", "event 7 97 0", "event 6 65 0", "event 5 37 0",
                          "event 6 37 0", "event 5 9 0", "event 7 9 0", "event 6 9 0", "event 5 101 0", "event 7 53 0",
                          "event 6 101 0"}));
    fake.calls().clear();
    QFocusEvent out(QEvent::FocusOut);
    // Losing focus reaches the runtime as a single focuslost call.
    QApplication::sendEvent(&player, &out);
    QCOMPARE(fake.calls(), QStringList{"focuslost"});
}

void tst_KinemoPlayer::cursorAndBackgroundFromRuntime()
{
    QtKinemoPlayer player;
    QSignalSpy cursors(&player, &QtKinemoPlayer::cursorChangeRequest);
    auto setCursor = fake.hostEntry<KinemoHost::CursorFn>(KinemoHost::SetCursor);
    // The runtime's cursor request comes out as one cursorChangeRequest signal that carries the
    // number unchanged.
    QCOMPARE(setCursor(fake.lastRecord(), 7), 0);
    QCOMPARE(cursors.size(), 1);
    QCOMPARE(int(cursors.at(0).at(0).value<KPCursor>()), 7);
    // A widget's own cursor stays a widget matter.
    player.setCursor(Qt::PointingHandCursor);
    QCOMPARE(cursors.size(), 1);
    auto colour = fake.hostEntry<KinemoHost::ColorFn>(KinemoHost::SetBackgroundColor);
    QCOMPARE(colour(fake.lastRecord(), 50, 60, 70), 0);
    // The colour goes into the palette with autoFillBackground on, so the widget fills its own
    // background.
    QCOMPARE(player.palette().color(QPalette::Inactive, player.backgroundRole()), QColor(50, 60, 70));
    QVERIFY(player.autoFillBackground());
}

void tst_KinemoPlayer::destroysPlayerOnce()
{
    fake.calls().clear();
    {
        QtKinemoPlayer player;
    }
    QCOMPARE(fake.calls().count("destroy"), 1);
}

QTEST_MAIN(tst_KinemoPlayer)
#include "tst_kinemoplayer.moc"
