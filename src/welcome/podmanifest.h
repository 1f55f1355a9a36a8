#pragma once

#include <QString>

#include <map>
#include <string>

// Which version of each downloaded content item a folder holds, by item
// name. Kept as "manifest.txt" in the folder: one "name version" line per
// item, in ascending byte order of the name.
using PodManifest = std::map<std::string, std::string>;

// The manifest in a file: white-space separated name and version pairs,
// read until the end or the first incomplete pair; a name that appears
// again keeps its first version. A missing or unreadable file is empty.
PodManifest ReadPodManifest(const QString &path);

// Replaces the file with the manifest atomically. An empty manifest leaves
// the file as it is: a failed listing must not forget what is on disk.
// False when the file could not be written.
bool WritePodManifest(const QString &path, const PodManifest &manifest);
