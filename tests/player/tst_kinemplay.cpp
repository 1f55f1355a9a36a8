/*
 * Runs the player widget end to end on QML movies from the test gallery, offscreen, and checks
 * what reaches the screen, the host callbacks, the cursor signals, the debug log and the
 * compiled-movie cache. For each test, init builds a fresh TestRoot directory and CountingPlayer
 * and points DRAVIA_DEBUG_LOG at a debug.log inside that directory, which debugLog reads back.
 * cleanup undoes these steps in reverse order. Most tests start with showMovie, which shows the
 * widget, loads a movie and waits for its first frame. The public slots store what the movie sends
 * back in the public fields, and the assertions compare those fields after the synthetic input.
 */
#include "compiledmoviecache.h"
#include "countingplayer.h"
#include "platform/debugoutput.h"
#include "testroot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Our runtime end to end: real QML movies from the test gallery, shown in
// the player widget offscreen, driven with synthetic input.

namespace {

// Sent directly: moving the pointer of the offscreen platform sends nothing.
void moveMouse(QWidget *widget, QPoint at)
{
    // The event carries both the local position and its global form from mapToGlobal, and no
    // button is held, so it is a plain hover move.
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Appends the name unchanged to the gallery directory given at build time as MOVIES_DIR, so
// "CallPaths.qml" becomes MOVIES_DIR/CallPaths.qml.
QString movie(const char *name)
{
    return QStringLiteral(MOVIES_DIR "/") + QLatin1String(name);
}

} // namespace

// The callback slots and the fields they fill are public, so QTest runs only the private slots as
// test functions.
class tst_KinemPlay : public QObject
{
    Q_OBJECT
public:
    // Arguments of the last Movie_Clicked callback, in the order number, real, text, flag. init
    // empties it.
    QVariantList clicked;
    QString entered;
    // The value slotAnswer hands to the movie. movieAnswersAndFailures swaps in markup to check
    // how the reply is escaped.
    QString hostAnswer = QStringLiteral("forty-two");
    // Outcome per check name from the Movie_Result callback. QMap::insert replaces the outcome
    // when a name repeats, so the size counts distinct names.
    QMap<QString, QString> results;

public Q_SLOTS:
    void slotClicked(int number, qreal real, const QString &text, bool flag) { clicked = {number, real, text, flag}; }
    void slotTextEntered(const QString &text) { entered = text; }
    QString slotAnswer() { return hostAnswer; }
    void slotResult(const QString &what, const QString &outcome) { results.insert(what, outcome); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void playsMovieEndToEnd();
    void callValuesReachTheMovie_data();
    void callValuesReachTheMovie();
    void movieAnswersAndFailures();
    void cursorFollowsItemUnderPointer();
    void textFieldTakesKeyboard();
    void textFieldHasActiveFocusUntilFocusLost();
    void tracesAndLogsReachDebugOutput();
    void refusesWhatIsNotQml_data();
    void refusesWhatIsNotQml();
    void playsQmlUnderAnyFileName();
    void compiledCopyFollowsTheFile();
    void stillMovieDoesNoWork();
    void movingItemLeavesNoTrail();
    void redrawsAfterResize();
    void loadsFromHttp();
    void confinedMovieReachesNothingElse_data();
    void confinedMovieReachesNothingElse();

private:
    // The default size matches the 400x300 that several tests expect from movieSize.
    bool showMovie(QtKinemoPlayer &player, const QString &path, QSize size = QSize(400, 300));
    QString debugLog() const;
    // Its directory is where compiledCopyFollowsTheFile counts and overwrites compiled files.
    CompiledMovieCache m_compiledMovies;
    std::unique_ptr<TestRoot> m_root;
    std::unique_ptr<CountingPlayer> m_player;
};

void tst_KinemPlay::initTestCase()
{
    // The debug log is read back here.
    Platform::installDebugOutput();
    // A failed QVERIFY in initTestCase stops the whole run, so a missing player library beside the
    // test binary is reported once, before any test.
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/libkinemplay.so"));
}

void tst_KinemPlay::init()
{
    m_root = std::make_unique<TestRoot>();
    // Set before the player is created at the end of init, so the log path is already in place for
    // the first load.
    qputenv("DRAVIA_DEBUG_LOG", m_root->filePath("debug.log").toUtf8());
    clicked.clear();
    entered.clear();
    results.clear();
    m_player = std::make_unique<CountingPlayer>();
    QVERIFY(m_player->hasPlayer());
}

void tst_KinemPlay::cleanup()
{
    // The player goes first, then the variable, then the directory that holds the log: the reverse
    // of the order init set them up.
    m_player.reset();
    qunsetenv("DRAVIA_DEBUG_LOG");
    m_root.reset();
}

QString tst_KinemPlay::debugLog() const
{
    QFile log(m_root->filePath("debug.log"));
    // A missing log yields an empty string, so the contains() checks fail as plain assertions.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

bool tst_KinemPlay::showMovie(QtKinemoPlayer &player, const QString &path, QSize size)
{
    // The widget is sized before it is shown, so the pixel checked below lies inside it. For the
    // default size that pixel is (399, 299).
    player.resize(size);
    player.show();
    if (!QTest::qWaitForWindowExposed(&player))
        return false;
    // loadMovie returns 0 on success. The tests treat 1 as a refused load.
    if (player.loadMovie(0, path, 1) != 0)
        return false;
    // The first frame has arrived once the background colour was blitted.
    return QTest::qWaitFor(
        [&] { return player.grab().toImage().pixelColor(size.width() - 1, size.height() - 1) == QColor("#204060"); });
}

void tst_KinemPlay::playsMovieEndToEnd()
{
    CountingPlayer &player = *m_player;
    // Registered before the movie loads.
    player.registerCallback("Movie_Clicked", this, "slotClicked", QVariant());
    QVERIFY(showMovie(player, movie("CallPaths.qml")));
    QCOMPARE(player.movieSize(), QSize(400, 300));
    QCOMPARE(player.grab().toImage().pixelColor(80, 50), QColor("#ff0000"));
    QCOMPARE(player.grab().toImage().pixelColor(230, 50), QColor("#000000"));

    // The pointer is hovered over the spot first, then clicked there. QTRY_COMPARE polls, so the
    // callback may arrive after mouseClick returns.
    moveMouse(&player, QPoint(80, 50));
    QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(80, 50));
    QTRY_COMPARE(clicked, (QVariantList{3, 2.5, QStringLiteral("a"), true}));

    const QList<QVariant> args{QStringLiteral("hi"), 7};
    // The reply is the script's result wrapped as "<string>…</string>". The same call turns the
    // pixel at (230, 50) from black to green, which is drawn in a later frame.
    QCOMPARE(player.callFunction("echo", &args), QStringLiteral("<string>echo:hi:7</string>"));
    QTRY_COMPARE(player.grab().toImage().pixelColor(230, 50), QColor("#00ff00"));
}

// Each row pairs the arguments passed to "describe" with the comma-separated kinds the movie
// reports for them.
void tst_KinemPlay::callValuesReachTheMovie_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("kinds");
    QTest::newRow("none") << QVariantList() << QString();
    QTest::newRow("bool int double") << QVariantList{true, 5, 0.25} << QStringLiteral("boolean,number,number");
    // Markup characters and a CDATA terminator must reach the movie unchanged.
    QTest::newRow("strings with markup") << QVariantList{QStringLiteral("<b>&"), QStringLiteral("x[CDATA[<y>"),
                                                         QStringLiteral("]]>")}
                                         << QStringLiteral("string,string,string");
    // qint64 and QStringList values are not passed on, so of three arguments only "s" arrives and
    // the answer is the single kind "string".
    QTest::newRow("types that write nothing")
        << QVariantList{QVariant(qint64(1)), QVariant(QStringList{"a"}), QStringLiteral("s")}
        << QStringLiteral("string");
}

void tst_KinemPlay::callValuesReachTheMovie()
{
    QFETCH(QVariantList, args);
    QFETCH(QString, kinds);
    QVERIFY(showMovie(*m_player, movie("CallPaths.qml")));
    // With no arguments the expected answer is "<string></string>".
    QCOMPARE(m_player->callFunction("describe", &args), "<string>" + kinds + "</string>");
}

void tst_KinemPlay::movieAnswersAndFailures()
{
    QtKinemoPlayer &player = *m_player;
    QVERIFY(showMovie(player, movie("CallPaths.qml")));
    // Registered after the movie is showing, right before askHost calls it.
    player.registerCallback("Host_Answer", this, "slotAnswer", QVariant(QString()));
    hostAnswer = QStringLiteral("a <tagged> ]]> answer");
    // In the reply, < and > become &lt; and &gt;, so "]]>" arrives as "]]&gt;".
    QCOMPARE(player.callFunction("askHost", nullptr),
             QStringLiteral("<string>a &lt;tagged&gt; ]]&gt; answer</string>"));
    // An unknown function yields an empty QString. A function that throws yields "<undefined/>"
    // and writes its error to the debug log.
    QCOMPARE(player.callFunction("noSuchFunction", nullptr), QString());
    QCOMPARE(player.callFunction("fail", nullptr), QStringLiteral("<undefined/>"));
    QVERIFY(debugLog().contains("kinemplay: fail failed: Error: deliberate"));
}

void tst_KinemPlay::cursorFollowsItemUnderPointer()
{
    QtKinemoPlayer &player = *m_player;
    QVERIFY(showMovie(player, movie("CallPaths.qml")));
    // The spy is created after showMovie, so only the four moves below are recorded.
    QSignalSpy cursors(&player, &QtKinemoPlayer::cursorChangeRequest);
    moveMouse(&player, QPoint(80, 50));
    moveMouse(&player, QPoint(100, 135));
    moveMouse(&player, QPoint(350, 250));
    moveMouse(&player, QPoint(360, 250));
    // Four moves give three signals: the last move stays over the same area as the one before it,
    // and no signal is sent. The order is hand at (80, 50), text beam at (100, 135), arrow at
    // (350, 250).
    QCOMPARE(cursors.size(), 3);
    QCOMPARE(cursors.at(0).at(0).value<KPCursor>(), KPCursorPointingHand);
    QCOMPARE(cursors.at(1).at(0).value<KPCursor>(), KPCursorTextBeam);
    QCOMPARE(cursors.at(2).at(0).value<KPCursor>(), KPCursorArrow);
}

void tst_KinemPlay::textFieldTakesKeyboard()
{
    QtKinemoPlayer &player = *m_player;
    player.registerCallback("Movie_TextEntered", this, "slotTextEntered", QVariant());
    QVERIFY(showMovie(player, movie("CallPaths.qml")));
    // The widget needs keyboard focus, or the key clicks below do not reach it.
    player.setFocus();
    QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(100, 135));
    // Trace of the field: "Hey", Backspace gives "He", then "Hello!". Left puts the caret before
    // "!", Delete removes it, and Return reports "Hello".
    QTest::keyClicks(&player, "Hey");
    QTest::keyClick(&player, Qt::Key_Backspace);
    QTest::keyClicks(&player, "llo!");
    QTest::keyClick(&player, Qt::Key_Left);
    QTest::keyClick(&player, Qt::Key_Delete);
    QTest::keyClick(&player, Qt::Key_Return);
    QCOMPARE(entered, QStringLiteral("Hello"));
}

void tst_KinemPlay::textFieldHasActiveFocusUntilFocusLost()
{
    // A steady caret: its pixels then show the focus at any moment.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    // A flash time of 0 stops the caret from blinking. The scope guard restores the user's setting
    // even when an assertion returns early.
    hints->setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });

    QtKinemoPlayer &player = *m_player;
    player.registerCallback("Movie_TextEntered", this, "slotTextEntered", QVariant());
    QVERIFY(showMovie(player, movie("CallPaths.qml")));
    // The movie replies with two booleans, which are compared below as "true,true" or
    // "false,false".
    const auto fieldFocus = [&] { return player.callFunction("fieldFocus", nullptr); };
    const auto caretPixel = [&] {
        // The movie answers "<string>x,y</string>".
        QString answer = player.callFunction("caretCentre", nullptr);
        // A missing part becomes an empty string through value(), and toInt turns that into 0, so
        // a malformed reply samples pixel (0, 0).
        answer.remove(QStringLiteral("<string>")).remove(QStringLiteral("</string>"));
        const QStringList centre = answer.split(QLatin1Char(','));
        return player.grab().toImage().pixelColor(centre.value(0).toInt(), centre.value(1).toInt());
    };
    const QString focused = QStringLiteral("<string>true,true</string>");
    const QString unfocused = QStringLiteral("<string>false,false</string>");
    const QColor fieldColour("#ffffff");
    const QColor caretColour("#000000");
    // Before any click the field has no focus, and the caret spot shows the field's white.
    QCOMPARE(fieldFocus(), unfocused);
    QCOMPARE(caretPixel(), fieldColour);

    player.setFocus();
    QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(100, 135));
    QCOMPARE(fieldFocus(), focused);
    // QTRY_COMPARE is needed because the caret is painted in a later frame than the click.
    QTRY_COMPARE(caretPixel(), caretColour);
    QTest::keyClicks(&player, "Hi");
    QTest::keyClick(&player, Qt::Key_Return);
    QCOMPARE(entered, QStringLiteral("Hi"));
    // The caret follows the text; back at the start it can be seen alone.
    QTest::keyClick(&player, Qt::Key_Backspace);
    QTest::keyClick(&player, Qt::Key_Backspace);
    // After both Backspaces the field is empty, so the pixel is caret black, not text.
    QTRY_COMPARE(caretPixel(), caretColour);

    // The widget losing the focus tells the runtime (entry 39).
    player.clearFocus();
    QCOMPARE(fieldFocus(), unfocused);
    // The caret disappears in a later frame, so this compare polls.
    QTRY_COMPARE(caretPixel(), fieldColour);

    // Focus comes back with the next press; the field keeps its place.
    player.setFocus();
    QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(300, 250));
    QCOMPARE(fieldFocus(), focused);
    QTest::keyClicks(&player, "Yo");
    QTest::keyClick(&player, Qt::Key_Return);
    // The field was emptied before focus was lost, so only the new text is reported.
    QCOMPARE(entered, QStringLiteral("Yo"));
}

void tst_KinemPlay::tracesAndLogsReachDebugOutput()
{
    // showMovie has already returned, so the movie's load-time lines are expected in the log now.
    // QVERIFY2 prints the whole log if they are not.
    QVERIFY(showMovie(*m_player, movie("CallPaths.qml")));
    const QString log = debugLog();
    QVERIFY2(log.contains("CallPaths ready\n"), qPrintable(log));
    QVERIFY2(log.contains("CallPaths logged\n"), qPrintable(log));
}

void tst_KinemPlay::refusesWhatIsNotQml_data()
{
    // Each row pairs file content with a phrase that must appear in the refusal logged for it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("binary") << QByteArray("FWS\x09\0\0\x01\xff", 8) << QStringLiteral("binary data");
    QTest::newRow("not utf-8") << QByteArray("Rectangle { \xc3\x28 }") << QStringLiteral("not UTF-8");
    QTest::newRow("plain text") << QByteArray("This is no movie.\n") << QStringLiteral("not a QML movie");
    // An empty file is refused with its own reason.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
    // Valid QML whose root is not a visual item is refused as well.
    QTest::newRow("not visual") << QByteArray("import QtQml\nQtObject {}\n") << QStringLiteral("not a visual item");
}

void tst_KinemPlay::refusesWhatIsNotQml()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // The .swf name shows that the content decides, not the extension.
    const QString path = m_root->filePath("WelcomeScreenContainer.swf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    m_player->resize(200, 100);
    // A refused load returns 1 and leaves movieSize at (-1, -1).
    QCOMPARE(m_player->loadMovie(0, path, 1), 1);
    const QString log = debugLog();
    QVERIFY2(log.contains("kinemplay: cannot play ") && log.contains(reason), qPrintable(log));
    QCOMPARE(m_player->movieSize(), QSize(-1, -1));
}

void tst_KinemPlay::playsQmlUnderAnyFileName()
{
    const QString path = m_root->filePath("WelcomeScreenContainer.swf");
    QVERIFY(QFile::copy(movie("CallPaths.qml"), path));
    QVERIFY(showMovie(*m_player, path));
    QCOMPARE(m_player->movieSize(), QSize(400, 300));
    // A missing file is refused the same way.
    QCOMPARE(m_player->loadMovie(0, m_root->filePath("missing.swf"), 1), 1);
}

// A movie is compiled once and then served from Qt's cache, but the file
// is what plays: an edited movie plays as edited, and a garbled cache is
// compiled anew rather than trusted.
void tst_KinemPlay::compiledCopyFollowsTheFile()
{
    const QString path = m_root->filePath("movie.swf");
    // Truncate keeps a shorter rewrite from leaving an old tail. The result is false if the open
    // or the write fails. The width goes into the root Rectangle, which movieSize reports, and its
    // colour is the one showMovie waits for.
    const auto writeMovie = [&](int width) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(QString("import QtQuick\nRectangle { width: %1; height: 300; color: \"#204060\" }\n")
                              .arg(width)
                              .toUtf8())
            > 0;
    };
    const QDir cache(m_compiledMovies.path());
    // Files already in the cache are counted first, so the check below measures only the growth
    // this load causes.
    const qsizetype compiledBefore = cache.entryList(QDir::Files).size();
    QVERIFY(writeMovie(400));
    QVERIFY(showMovie(*m_player, path));
    QCOMPARE(m_player->movieSize(), QSize(400, 300));
    QCOMPARE(cache.entryList(QDir::Files).size(), compiledBefore + 1);

    QVERIFY(writeMovie(200));
    // Loading the same path again after the rewrite must give the new width. The size follows
    // asynchronously, so it is polled.
    QCOMPARE(m_player->loadMovie(0, path, 1), 0);
    QTRY_COMPARE(m_player->movieSize(), QSize(200, 300));

    for (const QString &name : cache.entryList(QDir::Files)) {
        QFile compiled(cache.filePath(name));
        QVERIFY(compiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each compiled file is replaced by 300 identical bytes. The reload must still play the
        // 200-wide movie.
        compiled.write(QByteArray(300, '\x5a'));
    }
    QCOMPARE(m_player->loadMovie(0, path, 1), 0);
    QTRY_COMPARE(m_player->movieSize(), QSize(200, 300));
}

// Only what the renderer repainted reaches the widget: where the moving
// square was, the background must be back in every frame.
void tst_KinemPlay::movingItemLeavesNoTrail()
{
    CountingPlayer &player = *m_player;
    // This movie is loaded directly rather than through showMovie, and its first frame is
    // recognised by the square appearing on row 250.
    player.resize(800, 500);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    QCOMPARE(player.loadMovie(0, movie("Animated.qml"), 1), 0);
    const QColor square("#f0a020");
    const auto squarePixels = [&] {
        const QImage frame = player.grab().toImage();
        int count = 0;
        // Counts the pixels on row 250 that have exactly the square's colour.
        for (int x = 0; x < frame.width(); ++x)
            count += frame.pixelColor(x, 250) == square;
        return count;
    };
    QVERIFY(QTest::qWaitFor([&] { return squarePixels() > 0; }));
    // Ten looks, 37 ms apart.
    for (int look = 0; look < 10; ++look) {
        QTest::qWait(37);
        // One square 80 pixels wide (81 between two pixels), anywhere on the
        // row; a trail would be far more, the square moves 13 pixels a look.
        QVERIFY2(squarePixels() <= 81, qPrintable(QString::number(squarePixels())));
    }
}

void tst_KinemPlay::stillMovieDoesNoWork()
{
    CountingPlayer &player = *m_player;
    QVERIFY(showMovie(player, movie("CallPaths.qml")));
    // The first 200 ms let the start-up frames finish before the blit count is taken.
    QTest::qWait(200);
    const int settled = player.blits;
    QVERIFY(settled > 0);
    QTest::qWait(500);
    // Over 500 idle ms not a single blit may happen.
    QCOMPARE(player.blits, settled);
    // A change blits exactly the changed area, nothing else.
    const QList<QVariant> args{QStringLiteral("x"), 1};
    player.callFunction("echo", &args);
    // The echo call changes one area, so exactly one more blit is expected. A second extra blit
    // would fail the compare.
    QTRY_COMPARE(player.blits, settled + 1);
}

void tst_KinemPlay::redrawsAfterResize()
{
    QtKinemoPlayer &player = *m_player;
    // Shown first at 200x100, so (230, 50) and (390, 290) lie outside the first frame and must be
    // painted after the resize.
    QVERIFY(showMovie(player, movie("CallPaths.qml"), QSize(200, 100)));
    player.resize(400, 300);
    QTRY_COMPARE(player.grab().toImage().pixelColor(230, 50), QColor("#000000"));
    QCOMPARE(player.grab().toImage().pixelColor(80, 50), QColor("#ff0000"));
    QCOMPARE(player.grab().toImage().pixelColor(390, 290), QColor("#204060"));
}

void tst_KinemPlay::loadsFromHttp()
{
    // The served body is the gallery's CallPaths.qml read verbatim.
    QFile source(movie("CallPaths.qml"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray body = source.readAll();
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
            // readAll consumes what has arrived. The reply goes out only once the blank line
            // ending the header is present.
            const QByteArray request = socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // Only the movie exists; the engine also asks for a qmldir.
            const QByteArray content = request.startsWith("GET /dravia-content/Movie.swf ") ? body : QByteArray();
            // Content-Length and Connection: close tell the client where the body ends. Anything
            // but the movie path, including the qmldir request, gets a 404 with an empty body.
            socket->write((content.isEmpty() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK")
                          + QByteArray("\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: ")
                          + QByteArray::number(content.size()) + "\r\n\r\n" + content);
            socket->disconnectFromHost();
        });
    });
    // The path must match the one the handler serves byte for byte.
    const QString address = QStringLiteral("http://127.0.0.1:%1/dravia-content/Movie.swf").arg(server.serverPort());
    QVERIFY(showMovie(*m_player, address));
    QCOMPARE(m_player->movieSize(), QSize(400, 300));
}

void tst_KinemPlay::confinedMovieReachesNothingElse_data()
{
    QTest::addColumn<bool>("confined");
    QTest::newRow("confined to its folder") << true;
    QTest::newRow("free, for comparison") << false;
}

// A downloaded movie, confined to its folder: an image beside it shows; a
// file elsewhere, another movie elsewhere and any network address give it
// nothing, and it goes on playing.
void tst_KinemPlay::confinedMovieReachesNothingElse()
{
    QFETCH(bool, confined);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // Each connection is counted and closed at once without a reply, so only its arrival is
    // observed.
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        ++connections;
        server.nextPendingConnection()->close();
    });
    const QString pods = m_root->filePath("pods");
    QVERIFY(QDir().mkpath(pods));
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QVERIFY(dot.save(pods + "/own.png"));
    // Written outside the pods folder, as the file a confined movie must not reach.
    QVERIFY(dot.save(m_root->filePath("secret.png")));
    QFile outside(m_root->filePath("Outside.qml"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("import QtQuick\nItem {}\n");
    outside.close();
    QFile source(movie("Hostile.qml"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString root = QUrl::fromLocalFile(m_root->path()).toString();
    const QString network = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    QFile hostile(pods + "/Hostile.swf");
    QVERIFY(hostile.open(QIODevice::WriteOnly));
    // The test root URL and the server address fill the movie's %1 and %2 placeholders through
    // QString::arg.
    hostile.write(QString::fromUtf8(source.readAll()).arg(root, network).toUtf8());
    hostile.close();

    m_player->registerCallback("Movie_Result", this, "slotResult", QVariant());
    if (confined)
        m_player->setConfinement({pods}, {});
    QVERIFY(showMovie(*m_player, pods + "/Hostile.swf"));
    // The movie reports five distinct outcomes. Up to 10 s is allowed for the refused attempts to
    // settle.
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 5, 10000);
    QCOMPARE(results.value("own image"), QString("shown"));
    QCOMPARE(results.value("image elsewhere"), QString(confined ? "refused" : "shown"));
    QCOMPARE(results.value("movie elsewhere"), QString(confined ? "refused" : "loaded"));
    QTest::qWait(200); // a connection, had one been made, has arrived
    // Confined means no connection at all. Free must have made at least one.
    QCOMPARE(connections == 0, confined);
    // When confined, the log names the refused path in full: the root URL followed by /secret.png.
    QVERIFY(!confined || debugLog().contains("kinemplay: refused " + root + "/secret.png"));
    // The movie still answers a call after every refusal.
    QCOMPARE(m_player->callFunction("alive", nullptr), QString("<string>yes</string>"));
}

QTEST_MAIN(tst_KinemPlay)
#include "tst_kinemplay.moc"
