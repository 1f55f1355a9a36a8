/*
 * Finds and runs an application's startup script. scriptFor derives candidate file names from the
 * target's specifier and returns the first one that exists in the common startup-scripts folder.
 * run evaluates that file's text in the script engine.
 */
#include "messaging/script/appscriptloader.h"

#include "messaging/script/scripttext.h"
#include "messaging/specifier.h"
#include "platform/machinepaths.h"

#include "scriptcore/didozede/engine.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAppScript, "dravia.messaging.script")

namespace ScObjects::AppScriptLoader {

QString folder()
{
    return Platform::MachinePaths::commonFiles() + QLatin1String("/Velmor/Startup Scripts QX5");
}

QString scriptFor(const SoString &target)
{
    const Confluo::Specifier parts(target);
    if (!parts.isValid())
        return {};
    // Tried from most to least specific: the full specifier, then application-version when a
    // version exists, then the bare application.
    QList<SoString> names{parts.toString()};
    if (!parts.version().isEmpty())
        names.append(parts.application() + '-' + parts.version());
    names.append(parts.application());
    const QDir scripts(folder());
    for (const SoString &name : names) {
        // A name that could climb out of the folder is no script name.
        if (name.contains('/') || name.contains('\\') || name.startsWith('.'))
            continue;
        for (const QLatin1String extension : {QLatin1String(".jsx"), QLatin1String(".jsxbin")}) {
            // Each name is converted from message bytes with ScriptText::fromMessage before being
            // joined to the folder path.
            const QString path = scripts.filePath(ScriptText::fromMessage(name) + extension);
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

bool run(DiDozede::Engine *engine, const SoString &target)
{
    const QString path = scriptFor(target);
    QFile file(path);
    // No engine, no script found, or a file that cannot be opened each give false without
    // evaluating anything.
    if (!engine || path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const DiDozede::Engine::Evaluation evaluation = engine->evaluate(ScriptText::fromMessage(file.readAll()), path);
    // A nonzero error counts as failure and is logged together with the engine's message.
    if (evaluation.error != 0)
        qCWarning(lcAppScript) << "startup script" << path << "failed:" << evaluation.error << evaluation.errorMessage;
    return evaluation.error == 0;
}

} // namespace ScObjects::AppScriptLoader
