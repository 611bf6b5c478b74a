#pragma once

#include <QList>
#include <QString>

// A media type that the engine says it may play ("probably", "maybe") but
// cannot: a page is told "" instead, so that a game's sound loader takes its
// next format. An empty codec stands for the container named alone (a type
// without codecs=), which the engine answers "maybe" for.
struct UnplayableMedia
{
    QString container; // lower case, e.g. "audio/ogg"
    QString codec;     // lower case, e.g. "vorbis"; empty: the container alone

    bool operator==(const UnplayableMedia &) const = default;
};

// The types the engine of Qt `major`.`minor` claims and cannot play.
//
// Qt 6.4's engine (Chromium 102, with the FFmpeg built into it: the system's
// is not used) refuses an Ogg Vorbis file that takes more than one Ogg page
// in <audio> ("FFmpegDemuxer: unfixable negative timestamp"), while short
// one-page sounds play and Web Audio decodes them all; Qt 6.8's plays them.
// Versions between were not tried, so they are told the same as 6.4.
QList<UnplayableMedia> unplayableMedia(int major, int minor);
