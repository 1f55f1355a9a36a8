/*
 * Reads and writes the pod manifest as plain text: reading splits the file into
 * whitespace-separated tokens paired in order, and writing emits one "name version" line per entry
 * in the map's key order.
 */
#include "welcome/podmanifest.h"

#include "platform/atomicfile.h"

#include <QFile>

#include <sstream>

PodManifest ReadPodManifest(const QString &path)
{
    PodManifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return manifest;
    const QByteArray bytes = file.readAll();
    std::istringstream tokens(std::string(bytes.constData(), size_t(bytes.size())));
    std::string name;
    std::string version;
    // Extraction stops at a lone trailing name, dropping it, and emplace ignores a repeated name.
    while (tokens >> name >> version)
        manifest.emplace(name, version);
    return manifest;
}

bool WritePodManifest(const QString &path, const PodManifest &manifest)
{
    if (manifest.empty())
        return true;
    QByteArray text;
    for (const auto &[name, version] : manifest) {
        text.append(name.data(), qsizetype(name.size()));
        text.append(' ');
        text.append(version.data(), qsizetype(version.size()));
        text.append('\n');
    }
    return Platform::ReplaceFile(path, text);
}
