/*
 * Passes the arguments after the program name and the standard streams to runRegCommand, returning
 * its status.
 */
#include "platform/debugoutput.h"
#include "regcommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runRegCommand(app.arguments().mid(1), out, err);
}
