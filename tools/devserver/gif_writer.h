#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <chrono>

namespace quorvel::devserver {

// Encodes frames of one size as an animated GIF89a that loops for ever:
// every frame is mapped to one shared palette (the frames' own colours when
// they are at most 256, else 256 found by median cut) and compressed with
// LZW. Frames of another size than the first are scaled to
// it. Empty without frames.
QByteArray encodeAnimatedGif(const QList<QImage>& frames, std::chrono::milliseconds frameDelay);

}  // namespace quorvel::devserver
