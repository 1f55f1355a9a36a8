/*
 * Opens the usage log once at construction when the user setting enables it, truncating the file,
 * then appends timestamped lines with secrets redacted, flushing after each.
 */
#include "welcome/quennellog.h"

#include "platform/secretredaction.h"

#include "settings/installinfo.h"
#include "settings/productinfo.h"
#include "settings/ptsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

QuennelLog::QuennelLog()
{
    {
        PtSettingsCU settings(ProductInfo::WelcomeScreenSettingsPath());
        // Only the exact value 1 enables the log; a missing setting reads as 0.
        m_enabled = settings.value(QStringLiteral("EnableQuennelLogDump"), 0).toInt() == 1;
    }
    if (!m_enabled)
        return;
    // A fresh installation may not have its data folder yet.
    QDir().mkpath(ProductDataFolder(false, false, false));
    m_file = std::make_unique<QFile>(filePath());
    // When opening fails the log is switched off, so write does nothing for the rest of the run.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_file->remove();
        m_file.reset();
        m_enabled = false;
    }
}

QuennelLog::~QuennelLog() = default;

QString QuennelLog::filePath()
{
    return ProductDataFolder(false, false, false) + QLatin1String("QuennelLogAPIDump.txt");
}

void QuennelLog::write(const QString &text)
{
    if (!m_file || !m_enabled)
        return;
    const QString line
        = QStringLiteral("[%1]%2\n")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), text);
    m_file->write(Platform::redactSecrets(line.toUtf8()));
    m_file->flush();
}
