/*
 * Encodes pictures in memory as BMP or PNG and writes the finished bytes to disk; the save
 * functions differ only in the pixel format they convert to before sharing the same encoder and
 * writer.
 */
#include "output.h"

#include "drawing.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace artwork {

namespace {

// Encoding goes to memory first, so a picture that cannot be encoded never touches the file on
// disk.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        fail(u"cannot encode %1"_s.arg(QLatin1StringView(format)));
    return bytes;
}

} // namespace

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed or
    // short write leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(u"cannot write %1"_s.arg(path));
    std::printf("wrote %s\n", qPrintable(path));
}

// 24 bits per pixel, uncompressed, no colour table.
void saveBmp(const QImage &image, const QString &path)
{
    writeFile(path, encode(straightAlpha(image).convertToFormat(QImage::Format_RGB888), "BMP"));
}

void savePngRgb(const QImage &image, const QString &path)
{
    // RGB32 carries no alpha, so the PNG is written without an alpha channel.
    writeFile(path, encode(straightAlpha(image).convertToFormat(QImage::Format_RGB32), "PNG"));
}

void savePngRgba(const QImage &image, const QString &path)
{
    writeFile(path, encode(straightAlpha(image), "PNG"));
}

} // namespace artwork
