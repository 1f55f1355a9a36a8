// dravia-suite-app: plays the Editor, the Organizer, the sync agent or the
// video product for the demo and for end-to-end tests.
//   dravia-suite-app -specifier SPEC [-instance N] [-nostartupscreen]
//                    [--step-delay MS] [--launcher SPEC]
#include "platform/activationtoken.h"
#include "platform/debugoutput.h"
#include "suiteapp.h"

#include <QApplication>
#include <QLoggingCategory>

#include <cstdio>

Q_LOGGING_CATEGORY(lcSuiteApp, "dravia.suiteapp")

int main(int argc, char *argv[])
{
    Platform::installDebugOutput();
    Platform::ActivationToken::captureFromEnvironment();
    QApplication app(argc, argv);
    SuiteApp::Options options;
    options.arguments = app.arguments();
    const qsizetype delay = options.arguments.indexOf(QStringLiteral("--step-delay"));
    if (delay >= 0)
        options.stepDelayMs = options.arguments.value(delay + 1).toInt();
    const qsizetype launcher = options.arguments.indexOf(QStringLiteral("--launcher"));
    if (launcher >= 0)
        options.launcherSpecifier = options.arguments.value(launcher + 1);
    if (!options.arguments.contains(QStringLiteral("-specifier"))) {
        std::fprintf(stderr,
                     "usage: dravia-suite-app -specifier SPEC [-instance N] [-nostartupscreen] "
                     "[--step-delay MS] [--launcher SPEC]\n");
        return 2;
    }
    SuiteApp suite(options);
    if (!suite.start()) {
        qCCritical(lcSuiteApp) << "cannot join messaging";
        return 1;
    }
    return app.exec();
}
