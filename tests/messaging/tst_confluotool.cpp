// The confluo tool against a running participant.
#include "peerprocess.h"
#include "testroot.h"

#include <QProcess>
#include <QTest>

class tst_ConfluoTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();

private:
    TestRoot m_root;
};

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
    QTest::newRow("send suppressed launch")
        << QStringList{"send", "--target", "absent-1.0", "hello"} << 1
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

    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QLatin1String("/confluo"), arguments);
    const auto kill = qScopeGuard([&tool] { tool.kill(); tool.waitForFinished(); });
    QVERIFY(tool.waitForFinished(30000));
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    QCOMPARE(tool.exitCode(), exitCode);
    for (const QString &text : expected)
        QVERIFY2(output.contains(text), qPrintable(output));
}

QTEST_GUILESS_MAIN(tst_ConfluoTool)
#include "tst_confluotool.moc"
