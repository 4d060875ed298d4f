// The row icons of address entries: the two standard pictures and custom
// icons from the icon folder.
#pragma once
#include <QPixmap>
#include <QString>

// "default1.ico" (contact) or "default2.ico" (group) of the icon folder, else
// our own picture.
QPixmap DefaultAddressImage(const QString& iconFolder, bool group);
// An entry's Icon: only its file-name part is looked up in the icon folder
// (the field comes from imports); ".ico" or ".bmp", read by content. Null
// when missing, unreadable or of another kind.
QPixmap LoadAddressIcon(const QString& iconFolder, const QString& icon);
