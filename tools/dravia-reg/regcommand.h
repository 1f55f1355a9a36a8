#pragma once

#include <QStringList>

class QTextStream;

// Runs one dravia-reg command (the arguments after the program name) and
// returns the exit code: 0 success, 1 missing key or value or a failed
// write, 2 bad usage, type or data.
int runRegCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
