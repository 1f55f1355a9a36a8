#include "platform/registrysettingsformat.h"
#include "platform/debugoutput.h"

#include "platform/registryhive.h"
#include "platform/registrystore.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <limits>

namespace Platform {

namespace {

const QLatin1String DefaultValueKey("Default");

// The hive files are named after their hive.
Hive hiveOf(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (file && QFileInfo(file->fileName()).baseName().compare(hiveName(Hive::LocalMachine), Qt::CaseInsensitive) == 0)
        return Hive::LocalMachine;
    return Hive::CurrentUser;
}

QVariant toVariant(const RegistryValue &value)
{
    switch (value.type) {
    case RegSz:
        if (value.data.size() % 2 == 0 && (value.text().size() + 1) * 2 == value.data.size())
            return value.text();
        break;
    case RegDword:
        if (value.data.size() == 4)
            return int(qFromLittleEndian<qint32>(value.data.constData()));
        break;
    case RegQword:
        if (value.data.size() == 8)
            return qlonglong(qFromLittleEndian<qint64>(value.data.constData()));
        break;
    case RegBinary:
        return value.data;
    case RegMultiSz:
        return value.texts();
    default:
        break;
    }
    return QVariant::fromValue(value);
}

RegistryValue fromVariant(const QString &name, const QVariant &variant)
{
    const int type = variant.metaType().id();
    if (variant.metaType() == QMetaType::fromType<RegistryValue>()) {
        RegistryValue value = variant.value<RegistryValue>();
        value.name = name;
        return value;
    }
    switch (type) {
    case QMetaType::QByteArray:
        return {name, RegBinary, variant.toByteArray()};
    case QMetaType::QStringList:
        return RegistryValue::fromMultiString(name, variant.toStringList());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return RegistryValue::fromQword(name, variant.toULongLong());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong: {
        const qlonglong number = variant.toLongLong();
        if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<quint32>::max())
            return RegistryValue::fromDword(name, quint32(number));
        return RegistryValue::fromQword(name, quint64(number));
    }
    default:
        return RegistryValue::fromString(name, variant.toString());
    }
}

// The per-machine hive that device overlays for this user; empty when
// device is a hive file itself.
QString overlaidHive(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const QString machine = hiveFile(Hive::LocalMachine);
    if (!file || hiveOf(device) != Hive::LocalMachine || QFileInfo(file->fileName()) == QFileInfo(machine))
        return QString();
    return machine;
}

bool readRegistry(QIODevice &device, QSettings::SettingsMap &map)
{
    RegistryHive hive(hiveOf(device));
    QString error;
    const QString machine = overlaidHive(device);
    if (!machine.isEmpty()) {
        QFile machineFile(machine);
        if (machineFile.open(QIODevice::ReadOnly))
            hive.parse(machineFile.readAll());
    }
    RegistryHive own(hiveOf(device));
    if (!own.parse(device.readAll(), &error))
        qCInfo(lcPlatform).noquote()
            << QStringLiteral("registry: reading what can be read of a malformed hive: %1").arg(error);
    RegistryStore::mergeInto(hive, own);
    // Registry keys ignore case but settings groups do not: every key is
    // read under the first spelling seen of each of its parents, so that
    // "Software\\Velmor" and "software\\velmor" stay one group.
    QHash<QString, QString> spellings;
    const auto spelled = [&spellings](const QString &path) {
        QString group;
        for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            const QString candidate = group + part + QLatin1Char('/');
            group = spellings.value(candidate.toLower(), candidate);
            spellings.insert(candidate.toLower(), group);
        }
        return group;
    };
    for (const RegistryHive::Key *key : hive.keys()) {
        const QString group = spelled(key->path);
        for (const RegistryValue &value : key->values)
            map.insert(group + (value.name.isEmpty() ? QString(DefaultValueKey) : value.name), toVariant(value));
    }
    // Readers get what could be read; writeRegistry refuses to replace a malformed file.
    return true;
}

// A write cut short (a full disk) reports the bytes it wrote, not an error:
// anything less than the whole text must fail the save, or the shorter file
// replaces the hive.
bool writeWhole(QIODevice &device, const QByteArray &text)
{
    return device.write(text) == text.size();
}

bool writeRegistry(QIODevice &device, const QSettings::SettingsMap &map)
{
    // QSettings writes through a QSaveFile, which knows the file it replaces.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    const QString path = file ? file->fileName() : QString();
    RegistryHive previous(hiveOf(device));
    if (!path.isEmpty()) {
        if (RegistryStore::isReadOnlyFile(path))
            return false;
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && !previous.parse(current.readAll()))
            return false;
    }

    RegistryHive hive(hiveOf(device));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        QString keyPath = slash < 0 ? QString() : it.key().left(slash);
        keyPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QString name = it.key().mid(slash + 1);
        if (name.compare(DefaultValueKey, Qt::CaseInsensitive) == 0)
            name.clear();
        hive.setValue(keyPath, fromVariant(name, it.value()));
    }
    // Keys without values cannot be expressed as settings; keep them.
    for (const RegistryHive::Key *key : previous.keys()) {
        if (key->values.isEmpty())
            hive.ensureKey(key->path);
    }
    // An overlay keeps only what differs from the machine's hive.
    const QString machine = overlaidHive(device);
    if (!machine.isEmpty()) {
        RegistryHive machineHive(Hive::LocalMachine);
        QFile machineFile(machine);
        if (machineFile.open(QIODevice::ReadOnly))
            machineHive.parse(machineFile.readAll());
        return writeWhole(device, RegistryStore::differenceFrom(hive, machineHive).toText());
    }
    return writeWhole(device, hive.toText());
}

} // namespace

QSettings::Format registrySettingsFormat()
{
    static const QSettings::Format format = [] {
        QMetaType::registerConverter<RegistryValue, QString>(&RegistryValue::text);
        return QSettings::registerFormat(QStringLiteral("reg"), readRegistry, writeRegistry, Qt::CaseSensitive);
    }();
    return format;
}

} // namespace Platform
