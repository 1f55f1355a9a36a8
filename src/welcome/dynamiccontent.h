#pragma once

#include <QString>

// The folder of the Welcome Screen's content pods for the user's locale,
// ending in '/'. Membership decides which of the two pod sets is used.
QString PodsFolder(bool membershipOn);

// What names the pods of a folder: a pod is listed by its metadata file.
inline constexpr QLatin1StringView PodListedSuffix(".xml");

// "<file>name</file>" for every entry of folder whose name ends in
// PodListedSuffix, ignoring case (files and folders alike), sorted by name
// ignoring case.
QString ListPodFiles(const QString &folder);

// The document that tells the Welcome movie which pods exist, where they
// are and which one it showed last. Texts are escaped for XML: a folder
// such as "Fotos & Filme" must not break the movie's parser.
QString DynamicContentDocument(const QString &podsFolder, const QString &lastShownPodFile);
