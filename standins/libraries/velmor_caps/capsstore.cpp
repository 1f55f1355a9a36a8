/*
 * Keeps the configuration store as JSON files under one root folder. A domain path such as
 * "/velmor/confluo/" maps to nested folders below domains/, each holding a values.json. A payload
 * "collection/name" maps to payloads/collection/name.json. Every name taken from a caller passes
 * safeName() before it becomes part of a path. Readers open files without locking. setValue() and
 * remove() take the root's .lock, read values.json, change it and write it back through QSaveFile,
 * then touchStamp() records the time that lastModified() returns.
 */
#include "capsstore.h"

#include "platform/machinepaths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {

// The one file in each domain folder. A folder without it is a domain with no keys yet.
const QLatin1String ValuesFile("values.json");

// A name that can stand for one folder or file: no separators, no parent
// references, no control characters.
bool safeName(const QString &name)
{
    // Rejecting "/", "." and ".." keeps each name inside the folder it is joined to. For example
    // "a/b", ".." and a name holding a newline all fail, and "zaveditor-9.0" passes.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/'))
        && std::none_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x20; });
}

bool readObject(const QString &path, QJsonObject *object)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    // Invalid JSON and a top-level array both count as unreadable, and *object is left untouched
    // then.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    return true;
}

bool writeObject(const QString &path, const QJsonObject &object)
{
    // QSaveFile writes to a temporary file, and commit() renames it over the target. Readers
    // therefore see the old or the new document, not a partial one, and commit() fails if a write
    // failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    return file.commit();
}

CapsResult readValues(const QString &path, QJsonObject *object)
{
    if (!QFileInfo::exists(path))
        return CAPS_OK; // a domain without values yet
    // Only a missing file counts as empty. An existing file that does not parse is CAPS_IO_ERROR.
    return readObject(path, object) ? CAPS_OK : CAPS_IO_ERROR;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

CapsStore::CapsStore(const QString &root)
    : m_root(root)
{ }

QString CapsStore::machineRoot()
{
    return Platform::MachinePaths::commonAppData() + QLatin1String("/Velmor/caps");
}

bool CapsStore::exists() const
{
    return QFileInfo(m_root + QLatin1String("/domains")).isDir();
}

bool CapsStore::create() const
{
    // mkpath also succeeds when a folder already exists, so create() can be repeated.
    return QDir().mkpath(m_root + QLatin1String("/domains")) && QDir().mkpath(m_root + QLatin1String("/payloads"));
}

QString CapsStore::domainFolder(const QString &domain) const
{
    // Only absolute domain paths are accepted. Empty parts from repeated or trailing slashes are
    // dropped, so "/velmor//confluo/" and "/velmor/confluo" give the same folder, and "/" gives
    // the domains folder itself.
    if (!domain.startsWith(QLatin1Char('/')))
        return QString();
    const QStringList parts = domain.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!std::all_of(parts.begin(), parts.end(), safeName))
        return QString();
    QString folder = m_root + QLatin1String("/domains");
    for (const QString &part : parts)
        folder += QLatin1Char('/') + part;
    return folder;
}

QString CapsStore::payloadFile(const QString &payload) const
{
    const QStringList parts = payload.split(QLatin1Char('/'));
    if (parts.size() != 2 || !safeName(parts[0]) || !safeName(parts[1]))
        return QString();
    return m_root + QLatin1String("/payloads/") + parts[0] + QLatin1Char('/') + parts[1] + QLatin1String(".json");
}

CapsResult CapsStore::subdomains(const QString &domain, QStringList *names) const
{
    const QString folder = domainFolder(domain);
    if (folder.isEmpty())
        return CAPS_INVALID_ARGUMENT;
    if (!QFileInfo(folder).isDir())
        return CAPS_NOT_FOUND;
    *names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return CAPS_OK;
}

CapsResult CapsStore::keys(const QString &domain, QStringList *names) const
{
    const QString folder = domainFolder(domain);
    if (folder.isEmpty())
        return CAPS_INVALID_ARGUMENT;
    if (!QFileInfo(folder).isDir())
        return CAPS_NOT_FOUND;
    QJsonObject values;
    const CapsResult result = readValues(folder + QLatin1Char('/') + ValuesFile, &values);
    *names = values.keys();
    return result;
}

CapsResult CapsStore::value(const QString &domain, const QString &key, QString *text) const
{
    const QString folder = domainFolder(domain);
    // Unlike keys(), this does not check that the domain folder exists. A missing folder's absent
    // values.json reads as empty, so the answer is CAPS_NOT_FOUND for the key.
    if (folder.isEmpty() || !safeName(key))
        return CAPS_INVALID_ARGUMENT;
    QJsonObject values;
    const CapsResult result = readValues(folder + QLatin1Char('/') + ValuesFile, &values);
    if (result != CAPS_OK)
        return result;
    if (!values.contains(key))
        return CAPS_NOT_FOUND;
    *text = values.value(key).toString();
    return CAPS_OK;
}

CapsResult CapsStore::setValue(const QString &domain, const QString &key, const QString &text) const
{
    const QString folder = domainFolder(domain);
    if (folder.isEmpty() || !safeName(key))
        return CAPS_INVALID_ARGUMENT;
    // The store must already have been created. setValue() makes missing domain folders, but not
    // the store itself.
    if (!exists())
        return CAPS_NOT_FOUND;
    // The lock serialises writers across processes. QLockFile releases it in its destructor, so it
    // is freed on every return below.
    QLockFile lock(m_root + QLatin1String("/.lock"));
    if (!lock.lock() || !QDir().mkpath(folder))
        return CAPS_IO_ERROR;
    const QString path = folder + QLatin1Char('/') + ValuesFile;
    QJsonObject values;
    // A damaged file is left for a person to look at, never overwritten.
    if (readValues(path, &values) != CAPS_OK)
        return CAPS_IO_ERROR;
    // insert() replaces an existing key, so setting a key twice leaves one entry holding the later
    // text.
    values.insert(key, text);
    if (!writeObject(path, values))
        return CAPS_IO_ERROR;
    touchStamp();
    return CAPS_OK;
}

CapsResult CapsStore::remove(const QString &domain, const QString &key) const
{
    const QString folder = domainFolder(domain);
    if (folder.isEmpty() || (!key.isNull() && !safeName(key)))
        return CAPS_INVALID_ARGUMENT;
    // The domain "/" maps to the domains folder itself. A key may be removed there, but the folder
    // may not.
    if (folder == m_root + QLatin1String("/domains") && key.isNull())
        return CAPS_INVALID_ARGUMENT; // the whole store is not removed this way
    QLockFile lock(m_root + QLatin1String("/.lock"));
    if (!lock.lock())
        return CAPS_IO_ERROR;
    // The existence check comes after the lock is taken, so it sees the state left by any writer
    // that held the lock before.
    if (!QFileInfo(folder).isDir())
        return CAPS_NOT_FOUND;
    if (key.isNull()) {
        // A null key removes the folder together with every subdomain and values file below it.
        if (!QDir(folder).removeRecursively())
            return CAPS_IO_ERROR;
    } else {
        const QString path = folder + QLatin1Char('/') + ValuesFile;
        QJsonObject values;
        if (readValues(path, &values) != CAPS_OK)
            return CAPS_IO_ERROR;
        if (!values.contains(key))
            return CAPS_NOT_FOUND;
        values.remove(key);
        if (!writeObject(path, values))
            return CAPS_IO_ERROR;
    }
    touchStamp();
    return CAPS_OK;
}

void CapsStore::touchStamp() const
{
    // Strictly increasing, so that two changes within one millisecond
    // still read as two.
    const qint64 stamp = qMax(nowMs(), lastModified() + 1);
    // For example, with a stored stamp of 5000 and the clock at 5000, 5001 is written. A clock
    // behind the stamp still moves it forward by one. A failure to open here is ignored, since the
    // change itself is already written.
    QSaveFile file(m_root + QLatin1String("/stamp"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(stamp) + '\n');
        file.commit();
    }
}

qint64 CapsStore::lastModified() const
{
    QFile file(m_root + QLatin1String("/stamp"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A missing stamp file gives 0, and so does text that toLongLong() cannot read as a number.
    return file.readAll().trimmed().toLongLong();
}

CapsResult CapsStore::payloads(const QString &collection, QStringList *names) const
{
    const QString folder = m_root + QLatin1String("/payloads");
    QStringList collections;
    // An empty collection lists every collection folder. A named collection must be a safe name
    // and an existing folder.
    if (collection.isEmpty())
        collections = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    else if (!safeName(collection))
        return CAPS_INVALID_ARGUMENT;
    else if (!QFileInfo(folder + QLatin1Char('/') + collection).isDir())
        return CAPS_NOT_FOUND;
    else
        collections = {collection};
    // Cleared because the loop below only appends. A collection with no .json files adds nothing.
    names->clear();
    for (const QString &name : collections) {
        const QStringList files
            = QDir(folder + QLatin1Char('/') + name).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            names->append(name + QLatin1Char('/') + QFileInfo(file).completeBaseName());
    }
    return CAPS_OK;
}

CapsResult CapsStore::payloadKeys(const QString &payload, QStringList *names) const
{
    const QString path = payloadFile(payload);
    if (path.isEmpty())
        return CAPS_INVALID_ARGUMENT;
    // An existing file that does not parse gives CAPS_IO_ERROR, not CAPS_NOT_FOUND.
    if (!QFileInfo::exists(path))
        return CAPS_NOT_FOUND;
    QJsonObject values;
    if (!readObject(path, &values))
        return CAPS_IO_ERROR;
    *names = values.keys();
    return CAPS_OK;
}

CapsResult CapsStore::payloadValue(const QString &payload, const QString &key, QString *text) const
{
    const QString path = payloadFile(payload);
    // Payload keys only need to be non-empty. Unlike domain keys they are not checked by
    // safeName(), because they are never used as file names.
    if (path.isEmpty() || key.isEmpty())
        return CAPS_INVALID_ARGUMENT;
    if (!QFileInfo::exists(path))
        return CAPS_NOT_FOUND;
    QJsonObject values;
    if (!readObject(path, &values))
        return CAPS_IO_ERROR;
    if (!values.contains(key))
        return CAPS_NOT_FOUND;
    *text = values.value(key).toString();
    return CAPS_OK;
}

qint64 CapsStore::payloadsLastModified() const
{
    qint64 latest = 0;
    // Walks every collection folder and keeps the newest file modification time in milliseconds,
    // or 0 when there are no payloads. Unlike lastModified(), this comes from file times, not from
    // a stamp file.
    QDirIterator it(m_root + QLatin1String("/payloads"), {QStringLiteral("*.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        latest = qMax(latest, it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    return latest;
}
