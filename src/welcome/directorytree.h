#pragma once

#include <QString>

// Whole folders for the content download. Both go on past anything they
// cannot remove or copy, and neither follows a symbolic link: a link inside
// the tree is handled as the link itself, never as what it points to.

// Removes a folder with everything in it; nothing when it is missing. A
// link, whether the folder itself or inside it, is unlinked.
void RemoveDirectoryTree(const QString &path);

// Copies the files and sub-folders of source into target, creating target
// when missing and replacing files of the same name there. Links in source
// are left out. False when anything could not be copied.
bool CopyDirectoryTree(const QString &source, const QString &target);
