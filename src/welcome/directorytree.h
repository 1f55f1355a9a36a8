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
//
// Readers that find what target holds by listing the files whose names end
// in listedSuffix (ignoring case) never see a set half replaced: the listed files of target
// that source replaces are removed first, the other files are copied, and
// the listed ones come last. Until the copy completes, a set replaced or
// new is not listed at all.
bool CopyDirectoryTree(const QString &source, const QString &target, const QString &listedSuffix = {});
