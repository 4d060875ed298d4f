// Sounds go to the desktop's own player: pw-play, paplay or aplay, the first
// found on PATH, started with an argument list and not waited for.
#pragma once
#include <QString>

namespace SoundPlayer {

// The player program found on PATH; empty when there is none.
QString FindPlayer();
// Plays a file, or a resource (":/...") copied once into tempFolder. False
// when nothing could be started.
bool Play(const QString& path, const QString& tempFolder);

} // namespace SoundPlayer
