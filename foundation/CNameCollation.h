// The order of names a person reads in lists: the user's language, case
// ignored. The bare C locale of a service environment is no one's language:
// there the root order of Unicode, which English uses as it is, so "Åsa" and
// "Öztürk" sort beside "Anna" and "Otto", not after "Z".
#pragma once
#include <QCollator>

QCollator NameCollator();
