// The confluo tool against a running participant.
#include "peerprocess.h"
#include "testroot.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

class tst_ConfluoTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void pingsPairWithPeersOfEitherShape_data();
    void pingsPairWithPeersOfEitherShape();
    void diagnosticsShowPingFigures();

private:
    // Runs the tool; its exit code, and its output in *output.
    static int runTool(const QStringList &arguments, QString *output);

    TestRoot m_root;
};

int tst_ConfluoTool::runTool(const QStringList &arguments, QString *output)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QLatin1String("/confluo"), arguments);
    const auto kill = qScopeGuard([&tool] {
        tool.kill();
        tool.waitForFinished();
    });
    if (!tool.waitForFinished(30000))
        return -1;
    *output = QString::fromUtf8(tool.readAllStandardOutput());
    return tool.exitCode();
}

void tst_ConfluoTool::commands_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // texts the output holds

    QTest::newRow("diag of a running process")
        << QStringList{"diag", "toolpeer-1.0"} << 0
        << QStringList{"Confluo Diagnostics\n----------------------\nInstances: 1\n", "\t\tName = toolpeer-1.0\n",
                       "Version = 4.1.23"};
    QTest::newRow("diag of itself") << QStringList{"diag"} << 0
                                    << QStringList{"Confluo Diagnostics\n", "Connector = default"};
    QTest::newRow("send delivered") << QStringList{"send", "--target", "toolpeer-1.0", "hello"} << 0
                                    << QStringList{"\"body\":\"hello\"", "\"type\":\"Processed\""};
    QTest::newRow("send suppressed launch") << QStringList{"send", "--target", "absent-1.0", "hello"} << 1
                                            << QStringList{"\"type\":\"Error\"", "ERROR: LAUNCHING IS SUPPRESSED"};
    QTest::newRow("status") << QStringList{"status", "toolpeer-1.0"} << 0 << QStringList{};
    QTest::newRow("ping a value") << QStringList{"ping", "toolpeer-1.0", "NOSUCH"} << 0 << QStringList{"UNDEFINED"};
    QTest::newRow("ping not running") << QStringList{"ping", "absent-1.0"} << 1 << QStringList{"ISNOTRUNNING"};
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 3 << QStringList{};
    QTest::newRow("send without target") << QStringList{"send", "hello"} << 3 << QStringList{};
}

void tst_ConfluoTool::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);

    PeerProcess peer({QStringLiteral("-specifier"), QStringLiteral("toolpeer-1.0")});
    QCOMPARE(peer.waitForLine("OWN"), QByteArray("OWN toolpeer-1.0"));

    QString output;
    QCOMPARE(runTool(arguments, &output), exitCode);
    for (const QString &text : expected)
        QVERIFY2(output.contains(text), qPrintable(output));
}

// A peer that speaks the control protocol without this library: it copies
// back no header of ours, and answers in one of the two shapes.
void tst_ConfluoTool::pingsPairWithPeersOfEitherShape_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("answer in ECHO_REQUEST") << QStringLiteral("request");
    QTest::newRow("answer in ECHO_RESPONSE") << QStringLiteral("response");
}

void tst_ConfluoTool::pingsPairWithPeersOfEitherShape()
{
    QFETCH(QString, shape);
    QProcess peer;
    peer.start(QCoreApplication::applicationDirPath() + QLatin1String("/mailslot_peer"),
               {QStringLiteral("shapepeer-1.0#thread"), QStringLiteral("30"), QStringLiteral("--answer-pings"), shape});
    const auto end = qScopeGuard([&peer] {
        peer.kill();
        peer.waitForFinished();
    });
    QVERIFY(peer.waitForReadyRead(10000));
    QCOMPARE(peer.readLine().trimmed(), QByteArray("OWN shapepeer-1.0#thread"));

    QString output;
    QCOMPARE(runTool({"ping", "shapepeer-1.0", "STATUS"}, &output), 0);
    QCOMPARE(output, QStringLiteral("ANSWER:STATUS\n"));
    QVERIFY(peer.canReadLine() || peer.waitForReadyRead(5000));
    // Only what the protocol names: the asked key, and the process identity
    // that every message carries.
    QCOMPARE(peer.readLine().trimmed(), QByteArray("HEADERS ECHO_REQUEST,Sender-ID"));
}

void tst_ConfluoTool::diagnosticsShowPingFigures()
{
    PeerProcess peer({QStringLiteral("-specifier"), QStringLiteral("figurepeer-1.0")});
    QCOMPARE(peer.waitForLine("OWN"), QByteArray("OWN figurepeer-1.0"));
    QString output;
    QCOMPARE(runTool({"ping", "figurepeer-1.0"}, &output), 0);
    QCOMPARE(runTool({"diag", "figurepeer-1.0"}, &output), 0);
    // The peer answered the status request, then this one.
    QVERIFY2(output.contains("Ping: 0 asked, 2 answered\n"), qPrintable(output));
    QVERIFY2(output.contains(
                 QRegularExpression("Last answered = DIAGNOSTICS for interappstream\\S* at \\d\\d:\\d\\d:\\d\\d\n")),
             qPrintable(output));
}

QTEST_GUILESS_MAIN(tst_ConfluoTool)
#include "tst_confluotool.moc"
