#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <functional>

// What the handovertoken helper answered: `answered` is false when it did
// not get as far as asking, or did not finish.
struct HandOverTokenAnswer
{
    bool answered = false;
    QByteArray token;
    QByteArray output;
};

// Runs the handovertoken helper in `env`, calls `beforeAsking` once it has
// connected to its display server, then lets it ask for a token and gives
// it `answerMs` to answer.
inline HandOverTokenAnswer ProbeHandOverToken(const QString &helper, const QProcessEnvironment &env,
                                              const std::function<void()> &beforeAsking = {}, int answerMs = 20000)
{
    HandOverTokenAnswer answer;
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(helper);
    while (!answer.output.contains("ready\n") && probe.waitForReadyRead(20000))
        answer.output += probe.readAllStandardOutput();
    if (!answer.output.contains("ready\n")) {
        probe.kill();
        probe.waitForFinished();
        answer.output += probe.readAllStandardError();
        return answer;
    }
    if (beforeAsking)
        beforeAsking();
    probe.write("ask\n");
    const bool finished = probe.waitForFinished(answerMs);
    if (!finished)
        probe.kill();
    probe.waitForFinished();
    answer.output += probe.readAllStandardOutput();
    const qsizetype at = answer.output.indexOf("token ");
    answer.answered = finished && probe.exitCode() == 0 && at >= 0;
    if (answer.answered)
        answer.token = answer.output.mid(at + 6).trimmed();
    answer.output += probe.readAllStandardError();
    return answer;
}
