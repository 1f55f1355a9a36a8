/*
 * Answers ZString lookups from the process-wide dictionary, then an optional fallback dictionary,
 * then the ZString's own default text, and loads dictionary files into the process-wide
 * dictionary. A lookup splits the ZString into key and default text, searches both dictionaries,
 * and otherwise widens and unescapes the default text. One mutex serializes loading, fallback
 * registration and every lookup that contains "=", so such a lookup never runs during a read or
 * while the fallback pointer changes.
 */
#include "localization/zstringlookup.h"

#include "localization/localetable.h"
#include "localization/localizationlogging_p.h"
#include "localization/zstringdictionary.h"
#include "localization/zstringtext.h"

#include <QFile>
#include <QMutex>

#include <cstdio>

using tekvane_private::ZStringDictionary;

namespace {

QMutex &dictionaryLock()
{
    static QMutex lock;
    return lock;
}

// Written and read only under dictionaryLock().
ZStringDictionary *fallbackDictionary = nullptr;

QString resolve(QByteArrayView zstring)
{
    QByteArrayView key;
    QByteArrayView defaultText;
    if (!tekvane_private::SplitZString(zstring, &key, &defaultText))
        return {};
    const ZStringDictionary &dictionary = TheZStringDictionary();
    if (const std::optional<QStringView> value = dictionary.find(key))
        return value->toString();
    // The identity test skips a second search when the process-wide dictionary itself was
    // registered as the fallback.
    if (fallbackDictionary && fallbackDictionary != &dictionary) {
        if (const std::optional<QStringView> value = fallbackDictionary->find(key))
            return value->toString();
    }
    // With no translation, "$$$/A/K=Say ^Qhi^Q" gives: Say "hi".
    return tekvane_private::UnescapeZStringText(tekvane_private::WidenZStringBytes(defaultText));
}

} // namespace

ZStringDictionary &TheZStringDictionary()
{
    static ZStringDictionary dictionary;
    return dictionary;
}

void SetFallbackZStringDictionary(ZStringDictionary *fallback)
{
    const QMutexLocker locker(&dictionaryLock());
    fallbackDictionary = fallback;
}

bool LoadZStringDictionary(const QString &path, int localeIndex, DictionaryLoad load)
{
    if (load == DictionaryLoad::SkipEnUs && localeIndex == LocaleUtil::EnUsLocaleIndex)
        return true;
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    tekvane::basic_ifstream<char> stream(file);
    ZStringDictionary &dictionary = TheZStringDictionary();
    {
        // Loading precedes every other thread; the lock only guards misuse.
        const QMutexLocker locker(&dictionaryLock());
        dictionary.read(stream);
    }
    // The file is closed only after read() returns, since the stream reads from it; the issues are
    // logged after the lock is released.
    std::fclose(file);
    for (const tekvane_private::DictionaryIssue &issue : dictionary.issues())
        qCInfo(lcLocalization).noquote() << path + QStringLiteral(": ") + issue.toString();
    return true;
}

QString LookupZString(const char *zstring)
{
    const QByteArrayView text(zstring);
    // Without "=" there is no lookup at all, so even "$$$/A/K" comes back as its own widened
    // bytes.
    if (!text.contains('='))
        return tekvane_private::WidenZStringBytes(text);
    const QMutexLocker locker(&dictionaryLock());
    return resolve(text);
}

QString ZStringToQString(const char *zstring)
{
    return LookupZString(zstring);
}

QString ZStringToQString(const QString &zstring)
{
    // The UTF-8 copy is a temporary that lives until LookupZString returns, so the pointer stays
    // usable for the whole call.
    return LookupZString(zstring.toUtf8().constData());
}
