/*
 * Records, at startup, the desktop activation token from the first environment variable that holds
 * a well-formed one, and later hands it to child processes under the same variable name.
 */
#include "platform/activationtoken.h"

#include <QProcessEnvironment>

namespace Platform::ActivationToken {

namespace {
QByteArray captured;
QString capturedName;
} // namespace

void captureFromEnvironment()
{
    // Both variables are checked in the order shown; the first well-formed token wins, and
    // malformed ones are skipped.
    for (const char *name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray token = qgetenv(name);
        if (isWellFormed(token)) {
            captured = token;
            capturedName = QString::fromLatin1(name);
            return;
        }
    }
}

void passTo(QProcessEnvironment *environment)
{
    // Nothing is inserted when no token was captured, so the child then gets no activation
    // variable from this process.
    if (!captured.isEmpty())
        environment->insert(capturedName, QString::fromLatin1(captured));
}

QByteArray startToken()
{
    return captured;
}

bool isWellFormed(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > 512)
        return false;
    for (const char c : token) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

} // namespace Platform::ActivationToken
