// The folder tree's pictures ("FOLDERICON_n") as icons, for every list of folders.
#pragma once
#include <QIcon>

// Made once for the run: a tree of hundreds of folders shows a handful of
// pictures, and an icon made from the resource's name sniffs the file for its
// type (the name has none) and decodes it anew each time.
QIcon FolderIcon(int index);
